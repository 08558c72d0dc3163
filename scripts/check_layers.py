#!/usr/bin/env python3
"""Fails when an include between folders of src/ runs against the layers.

Layers, lowest first: base (helpers without screens), service (the service client, its records,
pictures, the chat store, voice), kit (the screen kit and the shared screen bases), sections (one
folder per section), app (the shell). A folder may include its own layer's lower folders and any
lower layer; a section never includes another section; folders of one layer never include each
other both ways. Usage: check_layers.py [repository root]
"""
import os
import re
import sys

LAYERS = {'base': 1, 'service': 2, 'kit': 3, 'sections': 4, 'app': 5}
NAMES = {v: k for k, v in LAYERS.items()}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(rel):
    """The folder a src/ file belongs to: sections/<name>, service/<part> or a top folder."""
    parts = rel.split('/')
    if parts[0] in ('sections', 'service') and len(parts) > 2:
        return '/'.join(parts[:2])
    return parts[0]


def cycles(edges):
    """Folders of one layer that reach each other: one include of each such loop."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    found = []
    for start in sorted(graph):
        # A path back to start through folders after it names each loop once.
        stack = [(start, [start])]
        while stack:
            node, path = stack.pop()
            for nxt in sorted(graph.get(node, ())):
                if nxt == start:
                    loop = path + [start]
                    steps = '; '.join(edges[(x, y)] for x, y in zip(loop, loop[1:]))
                    found.append(f'{" -> ".join(loop)} include each other in a loop: {steps}')
                elif nxt > start and nxt not in path:
                    stack.append((nxt, path + [nxt]))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    src = os.path.join(root, 'src')
    problems, edges = [], {}
    for dp, _, fn in os.walk(src):
        for name in sorted(fn):
            path = os.path.join(dp, name)
            rel = os.path.relpath(path, src)
            if '/' not in rel:
                continue
            here = unit_of(rel)
            if rel.split('/')[0] not in LAYERS:
                problems.append(f'{rel}: folder {here} has no layer')
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not os.path.isfile(os.path.join(src, m.group(1))):
                        continue
                    there = unit_of(m.group(1))
                    if there == here or m.group(1).split('/')[0] not in LAYERS:
                        continue
                    a = LAYERS[here.split('/')[0]]
                    b = LAYERS[there.split('/')[0]]
                    where = f'src/{rel}:{number}: #include "{m.group(1)}"'
                    if b > a:
                        problems.append(f'{where}: {NAMES[a]} includes {NAMES[b]}, a higher layer')
                    elif a == b == LAYERS['sections']:
                        problems.append(f'{where}: section {here} includes section {there}')
                    elif a == b:
                        edges.setdefault((here, there), where)
    problems += cycles(edges)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} include(s) against the layers', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
