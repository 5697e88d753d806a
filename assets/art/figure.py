# SPDX-License-Identifier: MIT
"""The figure: a small skeleton posed by angles and dressed with parts.

Limb lengths and widths live here, once, so every pose keeps the same
proportions; poses.txt only says where the hip is and which way each bone
points. The heads are pixel art from heads.txt. Angles are degrees measured
from straight down, positive towards the front (the right of the picture), so
90 points ahead, -90 behind and 180 straight up.
"""
import math

from canvas import Canvas, capsule_mask, paint_mask, outline_figure, parse_grid

TORSO = 12.0
UPPER_ARM, FOREARM = 7.0, 6.0
THIGH, SHIN, FOOT = 8.0, 8.0, 4.0

# Colours by part: (fill, shade, outline). The far limbs are darker, so a stride
# reads at a glance.
SHIRT = (6, 3, 1)
SHIRT_FAR = (3, 2, 1)
PANTS = (2, 1, 1)
PANTS_FAR = (1, 1, 1)
SKIN = (7, 8, 8)
SKIN_FAR = (8, 8, 8)
SHOE = (12, 5, 4)       # the shade of a shoe is its white sole
SHOE_FAR = (4, 11, 4)

# Body widths by view: shoulder and hip offsets from the spine, torso and pelvis radii.
VIEWS = {
    'side': dict(shoulders=0.0, hips=0.5, torso=4.3, pelvis=4.0),
    'tq': dict(shoulders=3.5, hips=2.0, torso=5.2, pelvis=4.6),
    'front': dict(shoulders=5.5, hips=2.5, torso=6.0, pelvis=5.0),
}


def direction(degrees):
    r = math.radians(degrees)
    return math.sin(r), math.cos(r)


def along(p, degrees, length):
    dx, dy = direction(degrees)
    return p[0] + dx * length, p[1] + dy * length


def paint(canvas, mask, colours, **how):
    fill, shade, outline = colours
    paint_mask(canvas, mask, fill, outline, shade, **how)


def merged(*masks):
    out = {}
    for m in masks:
        out.update(m)
    return out


class Heads:
    """Head pictures by name, each with the pixel that sits on the neck."""

    def __init__(self, text):
        self.heads = {}
        name = None
        for line in text.splitlines():
            if not line.strip() or line.startswith('#'):
                name = None
                continue
            if line.startswith('head '):
                _, name, ax, ay = line.split()
                self.heads[name] = ((int(ax), int(ay)), [])
            elif name:
                self.heads[name][1].append(line.strip())

    def grid(self, name):
        anchor, rows = self.heads[name]
        return anchor, parse_grid(rows)


class Pose:
    """Settings from poses.txt, with defaults for a figure standing at ease."""
    DEFAULTS = {
        'view': ['side'], 'head': [], 'hip': ['27', '29'], 'lean': ['0'],
        'arm_near': ['10', '20'], 'arm_far': ['-10', '-5'],
        'leg_near': ['4', '0', '90'], 'leg_far': ['-4', '0', '90'],
        'hand_near': ['fist'], 'hand_far': ['fist'],
        'order': 'far_arm far_leg body near_leg head near_arm'.split(),
        'mirror': ['no'], 'outline': ['none'], 'head_at': ['0', '0'],
        'torso': [str(TORSO)], 'legs': ['1'], 'arms': ['1'], 'ground': ['none'],
    }

    def __init__(self, settings):
        self.s = dict(self.DEFAULTS)
        self.s.update(settings)

    def num(self, key, i=0):
        return float(self.s[key][i])

    def word(self, key, i=0):
        return self.s[key][i]


class Figure:
    def __init__(self, pose, heads, width, height):
        self.p, self.heads = pose, heads
        self.canvas = Canvas(width, height)
        view = VIEWS[pose.word('view')]
        lean = pose.num('lean')
        self.hip = (pose.num('hip', 0), pose.num('hip', 1))
        self.front = direction(90 - lean)          # across the body, towards the front
        self.neck = along(self.hip, 180 - lean, pose.num('torso'))
        shoulder = along(self.neck, -lean, 2.0)
        self.shoulders = {'near': self.offset(shoulder, view['shoulders']),
                          'far': self.offset(shoulder, -view['shoulders'])}
        self.hips = {'near': self.offset(self.hip, view['hips']),
                     'far': self.offset(self.hip, -view['hips'])}
        self.view = view

    def offset(self, p, amount):
        return p[0] + self.front[0] * amount, p[1] + self.front[1] * amount

    # ---- parts ---------------------------------------------------------------

    def body(self):
        v, up = self.view, 180 - self.p.num('lean')
        pelvis = capsule_mask(self.hip, along(self.hip, up, 2.0), v['pelvis'], v['pelvis'])
        paint(self.canvas, pelvis, PANTS)
        chest = capsule_mask(along(self.hip, up, 3.0), along(self.neck, up, -1.5),
                             v['torso'] - 0.3, v['torso'])
        paint(self.canvas, chest, SHIRT)

    def arm(self, side):
        upper, fore = (self.p.num('arm_' + side, i) for i in (0, 1))
        scale = self.p.num('arms')
        shoulder = self.shoulders[side]
        elbow = along(shoulder, upper, UPPER_ARM * scale)
        wrist = along(elbow, fore, FOREARM * scale)
        skin, shirt = (SKIN, SHIRT) if side == 'near' else (SKIN_FAR, SHIRT_FAR)
        limb = merged(capsule_mask(shoulder, elbow, 1.9, 1.8), capsule_mask(elbow, wrist, 1.9, 1.7))
        hand = self.hand(self.p.word('hand_' + side), wrist, fore)
        paint(self.canvas, merged(limb, hand), skin)
        sleeve = capsule_mask(shoulder, along(shoulder, upper, UPPER_ARM * scale * 0.6), 2.4, 2.4)
        paint(self.canvas, sleeve, shirt)

    def hand(self, kind, wrist, fore):
        centre = along(wrist, fore, 1.0)
        if kind == 'flat':        # a palm held upright, pushing
            palm = along(wrist, fore, 1.5)
            return capsule_mask((palm[0], palm[1] - 2.5), (palm[0], palm[1] + 1.0), 1.6, 1.6)
        if kind == 'point':       # a fist with the first finger out
            return merged(capsule_mask(centre, centre, 2.0, 2.0),
                          capsule_mask(centre, along(centre, fore, 4.0), 1.0, 0.8))
        if kind == 'none':
            return {}
        return capsule_mask(centre, centre, 2.1, 2.1)

    def leg(self, side):
        thigh, shin, foot = (self.p.num('leg_' + side, i) for i in (0, 1, 2))
        scale = self.p.num('legs')
        hip = self.hips[side]
        knee = along(hip, thigh, THIGH * scale)
        ankle = along(knee, shin, SHIN * scale)
        pants, shoe = (PANTS, SHOE) if side == 'near' else (PANTS_FAR, SHOE_FAR)
        limb = merged(capsule_mask(hip, knee, 2.8, 2.5), capsule_mask(knee, ankle, 2.5, 2.2))
        paint(self.canvas, limb, pants)
        heel, toe = along(ankle, foot, -0.5), along(ankle, foot, FOOT)
        sole = direction(foot - 90)               # the sole faces this way
        paint(self.canvas, capsule_mask(heel, toe, 2.3, 2.0), shoe,
              light=(-sole[0], -sole[1]), shade_below=-0.2)

    def head(self):
        name = self.p.s['head'][0] if self.p.s['head'] else self.p.word('view')
        (ax, ay), grid = self.heads.grid(name)
        dx, dy = self.p.num('head_at', 0), self.p.num('head_at', 1)
        self.canvas.blit(grid, round(self.neck[0] + dx) - ax, round(self.neck[1] + dy) - ay)

    def draw(self):
        parts = {'far_arm': lambda: self.arm('far'), 'near_arm': lambda: self.arm('near'),
                 'far_leg': lambda: self.leg('far'), 'near_leg': lambda: self.leg('near'),
                 'body': self.body, 'head': self.head}
        for name in self.p.s['order']:
            parts[name]()
        c = self.canvas
        if self.p.word('outline') != 'none':
            outline_figure(c, int(self.p.word('outline')))
        if self.p.word('ground') != 'none':
            c = c.shifted(0, int(self.p.word('ground')) - c.bounds()[3])
        if self.p.word('mirror') == 'yes':
            c = c.mirrored()
        return c
