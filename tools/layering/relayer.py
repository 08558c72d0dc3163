#!/usr/bin/env python3
"""Moves src/ folders and files into layers with git mv and rewrites includes.

Run in the root of a checkout. Reads moves.txt beside this file:
  old/folder/ new/folder/   every file under the folder (recursively) moves
  old/path/stem new/path/stem   every file stem.* moves (a single record or helper)
Explicit stem lines win over folder lines; the longest folder prefix wins.
Safe to run again: files already in place are left alone.
"""
import os, re, subprocess, sys, collections

here = os.path.dirname(os.path.abspath(__file__))
moves_file = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'moves.txt')

folders, stems = [], {}
for line in open(moves_file):
    line = line.split('#', 1)[0].strip()
    if not line:
        continue
    old, new = line.split()
    if old.endswith('/'):
        folders.append((old, new if new.endswith('/') else new + '/'))
    else:
        stems[old] = new
folders.sort(key=lambda p: -len(p[0]))


def target(path):
    """Where a src/ path goes, or the path itself."""
    d, base = os.path.split(path)
    if '.' in base:
        stem, ext = base.split('.', 1)
        key = os.path.join(d, stem)
        if key in stems:
            return stems[key] + '.' + ext
    for old, new in folders:
        if path.startswith(old):
            return new + path[len(old):]
    return path


def git(*args, **kw):
    return subprocess.run(['git', *args], check=True, text=True, capture_output=True, **kw).stdout


files = [f for f in git('ls-files', '-z', 'src').split('\0') if f]
plan = [(f, target(f)) for f in files if target(f) != f]
dests = collections.Counter(n for _, n in plan)
clash = [n for n, c in dests.items() if c > 1] + [n for _, n in plan if os.path.exists(n)]
if clash:
    sys.exit('relayer: destinations taken: ' + ' '.join(sorted(set(clash))))
for old, new in plan:
    os.makedirs(os.path.dirname(new), exist_ok=True)
    git('mv', old, new)
print(f'relayer: moved {len(plan)} files')

# Rewrite quoted includes rooted at src/ (the application's include root).
inc = re.compile(r'^(\s*#\s*include\s+")([^"]+)(".*)$')
roots = ['src', 'tests', 'tools', 'bench', 'platform']
changed = 0
for root in roots:
    for f in git('ls-files', '-z', root).split('\0'):
        if not f or not f.endswith(('.h', '.hpp', '.cpp', '.cc', '.c', '.inc', '.mm')):
            continue
        try:
            lines = open(f, encoding='utf-8').read().split('\n')
        except (UnicodeDecodeError, FileNotFoundError):
            continue
        touched = []
        for i, line in enumerate(lines):
            m = inc.match(line)
            if not m:
                continue
            new = target('src/' + m.group(2))
            if new != 'src/' + m.group(2) and os.path.isfile(new):
                lines[i] = m.group(1) + new[4:] + m.group(3)
                touched.append(i + 1)
        if touched:
            open(f, 'w', encoding='utf-8').write('\n'.join(lines))
            changed += 1
            # Re-sort the include blocks that changed, nothing else.
            args = [f'--lines={n}:{n}' for n in touched]
            subprocess.run(['clang-format', '-i', *args, f], check=True)
print(f'relayer: rewrote includes in {changed} files')

# Remove folders left empty.
for dp, dn, fn in sorted(os.walk('src'), key=lambda t: -len(t[0])):
    if not os.listdir(dp):
        os.rmdir(dp)
