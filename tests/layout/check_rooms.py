#!/usr/bin/env python3
"""Checks that the source tree keeps its rooms apart.

- The program (flow/, playfield/, picture/, machine/) includes only its own headers and the
  standard library; no two of its files include each other in a loop (a .cpp and its .hpp are
  one unit).
- The emulated PC (pc/) includes only machine/ and pc/ headers: it knows no host and nothing
  of the program but the header it implements.
- The replay file (replay/) includes only replay/, pc/ and machine/: it knows the PC for its
  screen's types, and nothing of who records or plays back.
- The screen's changed parts (screen/) include only screen/, pc/ and machine/.
- capture/ includes only capture/, screen/, pc/, machine/ and platform/: no host, not even the
  host core.
- The host core (hosts/core/) includes only itself, screen/, replay/, pc/, machine/ and
  platform/: no host's platform library.
- A host (hosts/<name>/) includes the PC, screen/, capture, the core, replay/, the icon,
  platform/ and its
  own folder, never the program, the tools or another host: the program reaches a host through
  what the programs' mains (programs/) link.
- The icon (icon/) includes only itself.
- platform/ is where the operating system is called: it includes only its own headers, and no
  file of the product outside it (pc/, replay/, screen/, hosts/, capture/, tools/, icon/, bench/,
  the
  program) includes the system's own headers (<unistd.h>, <fcntl.h>, <sys/...>, ...) or calls
  the system's own functions that standard headers declare too (localtime_r, setenv...).
Prints each breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
PROGRAM = ("flow", "playfield", "picture", "machine")
HOST_SHARES = ("machine", "pc", "screen", "replay", "capture", "hosts/core", "icon", "platform")
ALLOWED = {
    **{room: PROGRAM for room in PROGRAM},
    "pc": ("machine", "pc", "platform"),
    "replay": ("replay", "pc", "machine"),
    "screen": ("screen", "pc", "machine"),
    "capture": ("capture", "screen", "pc", "machine", "platform"),
    "hosts/core": ("hosts/core", "screen", "replay", "pc", "machine", "platform"),
    "icon": ("icon",),
    "platform": ("platform",),
    **{f"hosts/{host.name}": HOST_SHARES + (f"hosts/{host.name}",)
       for host in sorted((ROOT / "hosts").iterdir()) if host.is_dir() and host.name != "core"},
}
# The rooms of the product, in which only platform/ may call the operating system.
PRODUCT = PROGRAM + ("pc", "replay", "screen", "capture", "hosts", "tools", "icon", "bench",
                     "programs")
SYSTEM_HEADER = re.compile(
    r"^(unistd|fcntl|dirent|pwd|grp|strings|termios|poll|dlfcn|libgen|glob|fnmatch|spawn"
    r"|sys/.*|arpa/.*|netinet/.*|windows|io|direct)\.h$")
# The system's own functions that the standard headers declare too.
SYSTEM_CALL = re.compile(
    r"\b(localtime_r|gmtime_r|clock_gettime|nanosleep|setenv|unsetenv|putenv|strcasecmp"
    r"|mkstemp|realpath|getpwuid|getuid|geteuid|readlink|fsync|umask|chmod|fchmod|isatty"
    r"|fileno|sigaction)\s*\(")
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

# The operating system is called in platform/ only.
for room in PRODUCT:
    for path in sorted((ROOT / room).rglob("*.[ch]pp")):
        relative = path.relative_to(ROOT).as_posix()
        text = path.read_text()
        system = [f"<{name}>" for kind, name in INCLUDE.findall(text)
                  if kind == "<" and SYSTEM_HEADER.match(name)]
        system += sorted({f"{call}()" for call in SYSTEM_CALL.findall(text)})
        if system:
            breaches.append(f"{relative}: calls on the system ({', '.join(system)}): "
                            "they belong in platform/")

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
