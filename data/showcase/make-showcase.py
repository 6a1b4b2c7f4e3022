#!/usr/bin/env python3
"""Writes the rooms of showcase.txt that repeat: the tower's storeys, the
stair down to the cellar and the cellar's vaults.

showcase.txt is written by hand; this script only rewrites what stands
between a line "// begin generated: NAME" and its "// end generated: NAME",
so an edit made by hand anywhere else stays. Run it after changing a room
below, then light the world again (see docs/showcase.md):

    data/showcase/make-showcase.py            # rewrite the generated rooms
    data/showcase/make-showcase.py --check    # exit 1 when they are out of date

Every room here is a box of grid steps (800 units) across, like the rooms
written by hand: a "sectorboundary" box, a floor and a ceiling, and walls
that run clockwise seen from above (x east, z north), so that each faces
into the room. An opening in a wall is a portal named after the room behind
it; where the floors differ, a step wall fills the opening below the higher
floor.
"""
import os
import sys

G = 800


class Room:
    def __init__(self, name, x0, x1, z0, z1, fl, ce, floor, ceiling, wall, note):
        self.name, self.note = name, note
        self.x0, self.x1, self.z0, self.z1 = x0, x1, z0, z1
        self.fl, self.ce = fl, ce
        self.floor, self.ceiling, self.wall = floor, ceiling, wall
        self.openings = {'n': [], 'e': [], 's': [], 'w': []}
        self.floorhole = None    # (x0, x1, z0, z1, target) in world units
        self.floorholetype = 13  # a portal, or a mirror (9) in the floor
        self.ceilinghole = None
        self.extra = []          # lines of the room's own (lights, boxes)

    def opening(self, side, a, b, target, bottom=None, top=None, ptype=13, texture=0):
        self.openings[side].append((a, b, target, bottom, top, ptype, texture))


def vwall(name, xa, za, xb, zb, low, high, ptype, texture):
    return f'    vwall "{name}" ({xa}, {za}, {xb}, {zb}, {low}, {high}, {ptype}, {texture});'


MIRRORS = (9, 10, 11)
# A mirror is drawn in panes this wide with as much wall between them: the
# walls beside a pane hold the viewer off it (a wall's hold reaches 150 units
# past its edges), so nobody walks through the glass and out of the world.
PANE = 300


def quad(r, name, ptype, texture, corner, start, end, top, bottom):
    """A poly in a wall from start to end along the wall's running direction
    (world units), facing into the room: corners top start, top end, bottom
    end, bottom start."""
    base = len(r.vertexlist)
    for t, y in ((start, top), (end, top), (end, bottom), (start, bottom)):
        x, z = corner(t)
        r.vertexlist.append(f'    vertex ({x}, {y}, {z});')
    kind = '' if ptype == 1 else f' type({ptype})'
    return (f'    poly "{name}" vertex({base},{base + 1},{base + 2},{base + 3}){kind}'
            f' texture({texture});')


def mirror_panes(r, corner, first, last, ptype, bottom, top):
    """The stretch of wall from first to last (grid steps, in running order)
    as mirror panes framed by the wall."""
    step = 1 if last > first else -1
    start, end = first * G, last * G
    length = abs(end - start)
    count = max(1, (length - PANE) // (2 * PANE))
    margin = (length - (2 * count - 1) * PANE) // 2
    world = lambda t: tuple(round(c * G) for c in corner(t / G))
    lines, at = [], start
    for k in range(count):
        a = start + step * (margin + 2 * k * PANE)
        b = a + step * PANE
        lines.append(quad(r, 'wall', 1, r.wall, world, at, a, r.ce, r.fl))
        lines.append(quad(r, 'wall', 1, r.wall, world, a, b, r.ce, top))
        lines.append(quad(r, 'mirror', ptype, 0, world, a, b, top, bottom))
        lines.append(quad(r, 'wall', 1, r.wall, world, a, b, bottom, r.fl))
        at = b
    lines.append(quad(r, 'wall', 1, r.wall, world, at, end, r.ce, r.fl))
    return lines


def side_walls(r, side):
    """The walls of one side in their running order, openings cut out."""
    # Each side as (start, end) along its axis in the running direction, and a
    # function from a position along it to the (x, z) of a corner.
    if side == 'n':
        run, corner = (r.x0, r.x1), lambda t: (t, r.z1)
    elif side == 'e':
        run, corner = (r.z1, r.z0), lambda t: (r.x1, t)
    elif side == 's':
        run, corner = (r.x1, r.x0), lambda t: (t, r.z0)
    else:
        run, corner = (r.z0, r.z1), lambda t: (r.x0, t)
    forward = run[1] > run[0]
    cuts = sorted(r.openings[side], key=lambda o: o[0] if forward else -o[1])
    lines, at = [], run[0]

    def solid(a, b, low, high, name='wall', texture=None):
        if a == b or low == high:
            return
        (xa, za), (xb, zb) = corner(a), corner(b)
        lines.append(vwall(name, xa, za, xb, zb, low, high, 1, r.wall if texture is None else texture))

    for a, b, target, bottom, top, ptype, texture in cuts:
        first, last = (a, b) if forward else (b, a)
        solid(at, first, r.fl, r.ce)
        bottom = r.fl if bottom is None else bottom
        top = r.ce if top is None else top
        if ptype in MIRRORS:
            lines += mirror_panes(r, corner, first, last, ptype, bottom, top)
            at = last
            continue
        solid(first, last, r.fl, bottom, 'step')
        (xa, za), (xb, zb) = corner(first), corner(last)
        lines.append(vwall(target, xa, za, xb, zb, bottom, top, ptype, texture))
        solid(first, last, top, r.ce)
        at = last
    solid(at, run[1], r.fl, r.ce)
    return lines


def flat(r, y, hole, facing_up, name, texture, hole_type=13):
    """A floor (facing up) or ceiling (facing down) at height y, with a hole
    in it that is a portal (or a mirror) when the room has one."""
    lines, vertices = [], []

    def rect(x0, x1, z0, z1, pname, ptype, ptexture):
        if x0 == x1 or z0 == z1:
            return
        base = len(r.vertexlist)
        if facing_up:
            corners = [(x0, z1), (x1, z1), (x1, z0), (x0, z0)]
        else:
            corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
        for x, z in corners:
            r.vertexlist.append(f'    vertex ({x}, {y}, {z});')
        kind = '' if ptype == 1 else f' type({ptype})'
        lines.append(f'    poly "{pname}" vertex({base},{base + 1},{base + 2},{base + 3})'
                     f'{kind} texture({ptexture});')

    x0, x1, z0, z1 = r.x0 * G, r.x1 * G, r.z0 * G, r.z1 * G
    if hole is None:
        rect(x0, x1, z0, z1, name, 1, texture)
        return lines
    hx0, hx1, hz0, hz1, target = hole
    rect(x0, x1, z0, hz0, name, 1, texture)
    rect(x0, x1, hz1, z1, name, 1, texture)
    rect(x0, hx0, hz0, hz1, name, 1, texture)
    rect(hx1, x1, hz0, hz1, name, 1, texture)
    rect(hx0, hx1, hz0, hz1, target, hole_type, 0)
    return lines


def room_text(r):
    r.vertexlist = []
    body = [f'  sector "{r.name}"', '  {']
    body += [f'    // {line}' for line in r.note]
    body.append(f'    box "sectorboundary" ({r.x0 * G}, {r.ce}, {r.z0 * G}, '
                f'{r.x1 * G}, {r.fl}, {r.z1 * G}, 1, 0);')
    polys = flat(r, r.fl, r.floorhole, True, 'floor', r.floor, r.floorholetype)
    polys += flat(r, r.ce, r.ceilinghole, False, 'ceiling', r.ceiling)
    for side in 'nesw':
        polys += side_walls(r, side)
    body += r.vertexlist + polys
    body += ['    ' + line for line in r.extra]
    body.append('  }')
    return body


# The tower: five storeys of 1600 units, one above the other, each open to
# the next through a shaft in its ceiling (a portal in the ceiling below and
# in the floor above). Looking up and walking forward climbs. The shafts
# alternate between two corners, so that no line of sight runs up through
# every storey at once: a frame's walk stays within its 15 sector passes.
SHAFTS = [(2 * G, 4 * G, -6 * G, -4 * G), (4 * G, 6 * G, -8 * G, -6 * G)]
TOWER_COLOURS = [(40, 20, 8), (8, 28, 40), (40, 8, 30), (20, 40, 10), (40, 36, 20)]


def tower():
    rooms = []
    names = [f'tower {i}' for i in range(1, 5)] + ['tower top']
    for i, name in enumerate(names):
        fl, ce = -1600 * i, -1600 * (i + 1)
        top = i == len(names) - 1
        r = Room(name, 2, 6, -8, -4, fl, ce, 34 if i == 0 else 3, 26 if top else 22,
                 23 if i % 2 == 0 else 1,
                 [f'Storey {i + 1} of the tower; the shaft in the floor leads down'
                  if i else 'The tower\'s ground floor, west of it the south hall',
                  'and the one in the ceiling up.' if not top else 'and the sky above.'])
        if i:
            r.floorhole = SHAFTS[(i - 1) % 2] + (names[i - 1],)
        if not top:
            r.ceilinghole = SHAFTS[i % 2] + (names[i + 1],)
        if i == 0:
            r.opening('w', -5, -4, 'south hall', top=-1000)
        red, green, blue = TOWER_COLOURS[i]
        r.extra.append(f'light pos({4 * G}, {fl - 1200}, {-6 * G}) distance(3400) '
                       f'intensity(48) color({red}, {green}, {blue});')
        rooms.append(r)
    return rooms


# The stair: four flights going west and down from the south hall, each
# 200 units below the last, to the cellar.
def stair():
    rooms = []
    for i in range(4):
        fl = 200 * (i + 1)
        x1 = -2 - 2 * i
        r = Room(f'stair {i + 1}', x1 - 2, x1, -7, -5, fl, fl - 1400, 28, 25, 25,
                 [f'Flight {i + 1} of the stair down to the cellar, {fl} units below the hall.'])
        east = 'south hall' if i == 0 else f'stair {i}'
        west = 'cellar' if i == 3 else f'stair {i + 2}'
        r.opening('e', -7, -5, east, bottom=fl - 200)
        r.opening('w', -7, -5, west, top=fl - 1200)
        if i % 2:
            r.extra.append(f'light pos({(x1 - 1) * G}, {fl - 1000}, {-6 * G}) distance(2400) '
                           'intensity(36) color(36, 26, 12);')
        rooms.append(r)
    return rooms


# The cellar and its three vaults, each lit by a lamp of one colour.
VAULTS = [('red vault', -16, -10, -12, -8, (63, 6, 4)),
          ('green vault', -22, -16, -8, -4, (4, 63, 8)),
          ('blue vault', -22, -16, -12, -8, (6, 10, 63))]


def cellar():
    fl, ce = 1000, -600
    c = Room('cellar', -16, -10, -8, -4, fl, ce, 2, 25, 25,
             ['Under the south hall, at the foot of the stair: three vaults open off it,',
              'each lit by a lamp of its own colour.'])
    c.opening('e', -7, -5, 'stair 4', bottom=800, top=-400)
    c.opening('s', -14, -12, 'red vault', top=-200)
    c.opening('w', -7, -5, 'green vault', top=-200)
    c.extra.append(f'light pos({-13 * G}, {ce + 500}, {-6 * G}) distance(3000) '
                   'intensity(30) color(30, 26, 20);')
    rooms = [c]
    for name, x0, x1, z0, z1, (red, green, blue) in VAULTS:
        r = Room(name, x0, x1, z0, z1, fl, ce, 2, 25, 24,
                 [f'A vault of the cellar in {name.split()[0]} light.'])
        if name == 'red vault':
            r.opening('n', -14, -12, 'cellar', top=-200)
            r.opening('w', -11, -9, 'blue vault', top=-200)
        elif name == 'green vault':
            r.opening('e', -7, -5, 'cellar', top=-200)
            r.opening('s', -20, -18, 'blue vault', top=-200)
        else:
            r.opening('e', -11, -9, 'red vault', top=-200)
            r.opening('n', -20, -18, 'green vault', top=-200)
        cx, cz = (x0 + x1) * G // 2, (z0 + z1) * G // 2
        r.extra.append(f'box "barrel" ({cx + 300}, {fl}, {cz + 300}, {cx - 300}, {fl - 700}, '
                       f'{cz - 300}, 1, 4);')
        r.extra.append(f'light pos({cx + 1200}, {fl - 1100}, {cz + 1200}) distance(3500) '
                       f'intensity(48) color({red}, {green}, {blue});')
        rooms.append(r)
    return rooms


SECTIONS = {'tower': tower, 'stair': stair, 'cellar': cellar}


def generated(name):
    lines = []
    for r in SECTIONS[name]():
        lines += room_text(r) + ['']
    return lines[:-1]


def rewrite(text):
    out, lines, i = [], text.split('\n'), 0
    found = set()
    while i < len(lines):
        line = lines[i]
        out.append(line)
        stripped = line.strip()
        if stripped.startswith('// begin generated: '):
            name = stripped[len('// begin generated: '):]
            end = f'// end generated: {name}'
            j = i + 1
            while j < len(lines) and lines[j].strip() != end:
                j += 1
            if j == len(lines):
                sys.exit(f'make-showcase: "{stripped}" has no "{end}"')
            if name not in SECTIONS:
                sys.exit(f'make-showcase: no rooms are made for "{stripped}"')
            found.add(name)
            out += generated(name)
            out.append(lines[j])
            i = j
        i += 1
    missing = [name for name in SECTIONS if name not in found]
    if missing:
        sys.exit('make-showcase: showcase.txt has no "// begin generated: ' + missing[0] +
                 '" line (the editor writes a world without its comments: keep the hand-written file)')
    return '\n'.join(out)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'showcase.txt')
    with open(path) as f:
        text = f.read()
    new = rewrite(text)
    if '--check' in sys.argv[1:]:
        if new != text:
            print('make-showcase: the generated rooms of showcase.txt are out of date; '
                  'run data/showcase/make-showcase.py', file=sys.stderr)
            sys.exit(1)
        return
    if new != text:
        with open(path + '.tmp', 'w') as f:
            f.write(new)
        os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
