#!/usr/bin/env python3
"""Checks that the source tree keeps its rooms apart.

- The program (flow/, playfield/, picture/, machine/) includes only its own headers and the
  standard library; no two of its files include each other in a loop (a .cpp and its .hpp are
  one unit).
- The emulated PC (pc/) includes only machine/ and pc/ headers: it knows no host and nothing
  of the program but the header it implements.
- capture/ includes only capture/, pc/, machine/ and the host core.
- The host core (hosts/core/) includes only itself, pc/ and machine/: no host's platform.
- A host (hosts/<name>/) includes the PC, capture, the core, the icon and its own folder, never
  the program, the tools or another host: the program reaches a host through what the
  programs' mains (programs/) link.
- The icon (icon/) includes only itself.
Prints each breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
PROGRAM = ("flow", "playfield", "picture", "machine")
HOST_SHARES = ("machine", "pc", "capture", "hosts/core", "icon")
ALLOWED = {
    **{room: PROGRAM for room in PROGRAM},
    "pc": ("machine", "pc"),
    "capture": ("capture", "pc", "machine", "hosts/core"),
    "hosts/core": ("hosts/core", "pc", "machine"),
    "icon": ("icon",),
    **{f"hosts/{host.name}": HOST_SHARES + (f"hosts/{host.name}",)
       for host in sorted((ROOT / "hosts").iterdir()) if host.is_dir() and host.name != "core"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

breaches = []
graph = {}
for room, allowed in ALLOWED.items():
    for path in sorted((ROOT / room).rglob("*.[ch]pp")):
        relative = path.relative_to(ROOT).as_posix()
        unit = relative.rsplit(".", 1)[0]
        for kind, name in INCLUDE.findall(path.read_text()):
            if kind == "<":
                # the standard library's headers have no extension; C's and others' do
                if room in PROGRAM and "." in name:
                    breaches.append(f"{relative}: includes <{name}>, not of the standard library")
                continue
            if not any(name == room or name.startswith(room + "/") for room in allowed):
                breaches.append(f"{relative}: includes \"{name}\", outside {', '.join(allowed)}")
            elif room in PROGRAM:
                target = name.rsplit(".", 1)[0]
                if target != unit:
                    graph.setdefault(unit, set()).add(target)

# A loop among the program's units, found by depth-first search.
state = {}
def visit(unit, trail):
    state[unit] = "open"
    for target in sorted(graph.get(unit, ())):
        if state.get(target) == "open":
            loop = trail[trail.index(target):] + [target]
            breaches.append("loop: " + " -> ".join(loop))
        elif target not in state:
            visit(target, trail + [target])
    state[unit] = "done"
for unit in sorted(graph):
    if unit not in state:
        visit(unit, [unit])

for breach in breaches:
    print(breach)
print(f"{len(graph)} program units checked; {len(breaches)} breaches")
sys.exit(1 if breaches else 0)
