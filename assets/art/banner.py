# SPDX-License-Identifier: MIT
"""The banner: a picture of a desktop application's window, 400 x 272.

Title bar with a folder icon and the three window buttons, a menu bar, a white
area with the saver's name in large blue letters and the authors' notice below
it, and a status bar. All lettering comes from font.txt, set pixel for pixel,
so it stays crisp.
"""
WIDTH, HEIGHT = 400, 272

NAME = 'Kestro'
SUBTITLE = 'Screen Saver'
NOTICE = '{c} 2026 The Kestro Authors'
TITLE = 'Kestro'
MENUS = ['File', 'Edit', 'View', 'Help']
STATUS = 'Ready'

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FACE = (192, 192, 192)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
TITLE_LEFT, TITLE_RIGHT = (0, 0, 128), (16, 132, 208)
BLUE = (0, 0, 255)
DARK_BLUE = (0, 0, 192)
NAME_SHADOW = (184, 184, 248)

# The folder of the title bar: '#' outline, 'y' folder, 'l' its lit edge.
FOLDER = [
    '.####...........',
    '#llll#..........',
    '#yyyyy#######...',
    '#lllllllllllll#.',
    '#lyyyyyyyyyyyy#.',
    '#lyyyyyyyyyyyy#.',
    '#lyyyyyyyyyyyy#.',
    '#lyyyyyyyyyyyy#.',
    '#lyyyyyyyyyyyy#.',
    '#lyyyyyyyyyyyy#.',
    '###############.',
]
FOLDER_COLOURS = {'#': BLACK, 'y': (224, 176, 48), 'l': (255, 232, 144)}


class Font:
    """Glyphs of font.txt: 'glyph' for the text sizes, 'big' for the name."""

    def __init__(self, text):
        self.glyphs, self.big, self.space = {}, {}, 3
        table, key = None, None
        for line in text.splitlines():
            if line.startswith('#') and not set(line) <= set('#.'):
                continue
            if not line.strip():
                table = None
            elif line.startswith('space '):
                self.space = int(line.split()[1])
            elif line.startswith('glyph ') or line.startswith('big '):
                kind, key = line.split(' ', 1)
                table = self.glyphs if kind == 'glyph' else self.big
                table[key] = []
            elif table is not None:
                table[key].append(line)

    @staticmethod
    def tokens(text):
        """Characters of a text, with {c} standing for the copyright sign."""
        return ['(c)' if t == '\0' else t for t in text.replace('{c}', '\0')]

    def width(self, text, table=None, gap=1):
        table = table or self.glyphs
        widths = [self.space if t == ' ' else len(table[t][0]) for t in self.tokens(text)]
        return sum(widths) + gap * (len(widths) - 1)


class Picture:
    def __init__(self):
        self.rgb = [BLACK] * (WIDTH * HEIGHT)

    def put(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.rgb[y * WIDTH + x] = colour

    def fill(self, left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.put(x, y, colour)

    def bevel(self, left, top, right, bottom, lit, dark):
        """A one-pixel edge: `lit` along the top and left, `dark` along the bottom and right."""
        self.fill(left, top, right, top, lit)
        self.fill(left, top, left, bottom, lit)
        self.fill(left, bottom, right, bottom, dark)
        self.fill(right, top, right, bottom, dark)

    def raised(self, left, top, right, bottom):
        self.bevel(left, top, right, bottom, FACE, DARK)
        self.bevel(left + 1, top + 1, right - 1, bottom - 1, WHITE, SHADOW)

    def sunken(self, left, top, right, bottom):
        self.bevel(left, top, right, bottom, SHADOW, WHITE)
        self.bevel(left + 1, top + 1, right - 1, bottom - 1, DARK, FACE)

    def grid(self, rows, left, top, colours, scale=1):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c in colours:
                    self.fill(left + dx * scale, top + dy * scale,
                              left + dx * scale + scale - 1, top + dy * scale + scale - 1, colours[c])

    def text(self, font, text, left, top, colour, scale=1, table=None, gap=1, bold=False):
        table = table or font.glyphs
        x = left
        for t in font.tokens(text):
            if t == ' ':
                x += (font.space + gap) * scale
                continue
            rows = table[t]
            for shift in ((0, 1) if bold else (0,)):
                self.grid(rows, x + shift * scale, top, {'#': colour}, scale)
            x += (len(rows[0]) + gap) * scale
        return x


def title_bar(p, font):
    for x in range(4, WIDTH - 4):
        t = (x - 4) / (WIDTH - 9)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TITLE_LEFT, TITLE_RIGHT))
        p.fill(x, 4, x, 21, colour)
    p.grid(FOLDER, 7, 7, FOLDER_COLOURS)
    p.text(font, TITLE, 28, 9, WHITE, bold=True)
    buttons = [(339, 'min'), (355, 'max'), (375, 'close')]
    for left, kind in buttons:
        p.fill(left, 6, left + 15, 19, FACE)
        p.raised(left, 6, left + 15, 19)
        if kind == 'min':
            p.fill(left + 4, 15, left + 9, 16, BLACK)
        elif kind == 'max':
            p.fill(left + 3, 8, left + 11, 16, BLACK)
            p.fill(left + 4, 11, left + 10, 15, FACE)
        else:
            for i in range(7):
                for dx in (0, 1):
                    p.put(left + 4 + i + dx, 9 + i, BLACK)
                    p.put(left + 10 - i + dx, 9 + i, BLACK)


def menu_bar(p, font):
    x = 10
    for menu in MENUS:
        end = p.text(font, menu, x, 27, BLACK)
        first = len(font.glyphs[menu[0]][0])
        p.fill(x, 35, x + first - 1, 35, BLACK)      # the access key is underlined
        x = end + 12
    p.fill(4, 39, WIDTH - 5, 39, SHADOW)
    p.fill(4, 40, WIDTH - 5, 40, WHITE)


def client_area(p, font):
    p.sunken(4, 42, WIDTH - 5, 247)
    p.fill(6, 44, WIDTH - 7, 245, WHITE)
    scale = 4
    name_width = font.width(NAME, font.big) * scale
    left = (WIDTH - name_width) // 2
    p.text(font, NAME, left + 3, 73, NAME_SHADOW, scale, font.big)
    p.text(font, NAME, left, 70, BLUE, scale, font.big)
    sub_width = font.width(SUBTITLE) * 2
    p.text(font, SUBTITLE, (WIDTH - sub_width) // 2, 132, BLUE, 2)
    notice_width = font.width(NOTICE) * 2
    p.text(font, NOTICE, (WIDTH - notice_width) // 2, 176, DARK_BLUE, 2)


def status_bar(p, font):
    p.fill(4, 249, WIDTH - 5, 267, FACE)
    p.bevel(6, 251, 300, 265, SHADOW, WHITE)
    p.text(font, STATUS, 10, 255, BLACK)
    p.bevel(303, 251, WIDTH - 7, 265, SHADOW, WHITE)
    for i in range(3):                  # the sizing grip
        for j in range(2):
            p.fill(WIDTH - 9 - i * 4 + j, 264 - j, WIDTH - 9 - i * 4 + j, 264 - j, SHADOW if j == 0 else WHITE)


def round_corners(p):
    """Black in the corners: the window's corners are cut by a pixel step."""
    for cx, sx in ((0, 1), (WIDTH - 1, -1)):
        for cy, sy in ((0, 1), (HEIGHT - 1, -1)):
            for dx, dy in ((0, 0), (1, 0), (0, 1)):
                p.put(cx + sx * dx, cy + sy * dy, BLACK)


def draw(font_text):
    font = Font(font_text)
    p = Picture()
    p.fill(0, 0, WIDTH - 1, HEIGHT - 1, FACE)
    p.raised(0, 0, WIDTH - 1, HEIGHT - 1)
    title_bar(p, font)
    menu_bar(p, font)
    client_area(p, font)
    status_bar(p, font)
    round_corners(p)
    return p.rgb
