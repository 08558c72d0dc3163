#!/usr/bin/env python3
"""The layer check on small src/ trees: what it lets through and what it prints."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'check_layers.py')


def run(files):
    """Writes files ({path under src/: text}) into a fresh tree and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, 'src', rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    CASES = [
        # (name, files, fails, words the output holds)
        ('downwards is fine',
         {'app/a.cpp': '#include "sections/card/c.h"\n', 'sections/card/c.h': '#include "kit/k.h"\n',
          'kit/k.h': '#include "service/s.h"\n', 'service/s.h': '#include "base/b.h"\n',
          'base/b.h': ''}, False, []),
        ('platform and system headers are not src/',
         {'base/b.cpp': '#include "fnd/file.h"\n#include <vector>\n'}, False, []),
        ('a lower layer including a higher one',
         {'kit/k.cpp': '#include "app/ViewController.h"\n', 'app/ViewController.h': ''}, True,
          ['src/kit/k.cpp:1', 'kit includes app']),
        ('a section including another section',
         {'sections/chat/a.cpp': '#include "sections/mine/b.h"\n', 'sections/mine/b.h': ''}, True,
          ['section sections/chat includes section sections/mine']),
        ('two service parts including each other',
         {'service/chat/a.h': '#include "service/voice/b.h"\n',
          'service/voice/b.h': '#include "service/chat/a.h"\n'}, True, ['in a loop']),
        ('a folder without a layer',
         {'misc/x.h': ''}, True, ['folder misc has no layer']),
    ]

    def test_cases(self):
        for name, files, fails, words in self.CASES:
            with self.subTest(name):
                code, out = run(files)
                self.assertEqual(code != 0, fails, out)
                for word in words:
                    self.assertIn(word, out)


if __name__ == '__main__':
    unittest.main()
