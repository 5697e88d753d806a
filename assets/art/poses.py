# SPDX-License-Identifier: MIT
"""Reads poses.txt: named poses, and the frames drawn from them.

    pose NAME [like OTHER]     a pose; indented lines below are its settings,
      key value...             each replacing the one of OTHER or the default
    frame SET INDEX POSE       a frame file, frames/SET_INDEX.bmp, drawn from POSE
      patch X Y                optional touch-ups: the rows after it that begin
      |..7..                   with '|' are pixels laid over the drawn frame
"""
from canvas import parse_grid


def _blocks(text):
    blocks, block = [], None
    for raw in text.splitlines():
        line = raw.split('#', 1)[0].rstrip() if not raw.lstrip().startswith('|') else raw.rstrip()
        if not line.strip():
            continue
        if not line[0].isspace():
            block = [line.split(), []]
            blocks.append(block)
        else:
            block[1].append(line.strip())
    return blocks


def read(text):
    """Returns (poses, frames): poses by name as dicts of settings; frames as
    a list of (set, index, pose name, patches), patches as (x, y, grid)."""
    poses, frames = {}, []
    for head, body in _blocks(text):
        if head[0] == 'pose':
            settings = dict(poses[head[3]]) if len(head) == 4 and head[2] == 'like' else {}
            for line in body:
                key, *values = line.split()
                settings[key] = values
            poses[head[1]] = settings
        elif head[0] == 'frame':
            patches = []
            for line in body:
                if line.startswith('patch'):
                    _, x, y = line.split()
                    patches.append((int(x), int(y), []))
                elif line.startswith('|'):
                    patches[-1][2].append(line[1:])
            frames.append((head[1], int(head[2]), head[3],
                           [(x, y, parse_grid(rows)) for x, y, rows in patches]))
        else:
            raise ValueError('poses.txt: unknown block ' + ' '.join(head))
    return poses, frames
