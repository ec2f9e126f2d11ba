#!/usr/bin/env python3
"""Checks that the source tree keeps its rooms apart.

- The program (flow/, playfield/, picture/, machine/) includes only its own headers and the
  standard library; no two of its files include each other in a loop (a .cpp and its .hpp are
  one unit).
- The emulated PC (pc/) includes only machine/, pc/, platform/ and text/ headers: it knows no
  host and nothing of the program but the header it implements.
- The replay file (replay/) includes only replay/, pc/ and machine/: it knows the PC for its
  screen's types, and nothing of who records or plays back.
- The screen's changed parts (screen/) include only screen/, pc/ and machine/.
- Words read in ASCII (text/) include only text/; the PC, the host core and the hosts read
  with them.
- capture/ includes only capture/, screen/, pc/, machine/ and platform/: no host, not even the
  host core.
- The speaker (speaker/) includes only itself: the tone's synthesis and its timeline know no
  host, no PC and no platform.
- video/ includes only video/, capture/, screen/, pc/, machine/, platform/ and the speaker: no
  host, and nothing of who plays the game it is told.
- The host core (hosts/core/) includes only itself, screen/, replay/, pc/, machine/, the
  speaker, platform/ and text/: no host's platform library.
- A host (hosts/<name>/) includes the PC, screen/, capture, video/, the core, replay/, the
  speaker, the icon, platform/, text/ and its own folder, never the program, the tools or
  another host: the program reaches a host through what the programs' mains (programs/) link.
- The icon (icon/) includes only itself.
- tools/ runs the program on the scripted host: it includes the program, the PC, replay/,
  screen/, capture/, the host core, the scripted host, the icon, platform/ and tools/, never a
  window host.
- bench/ includes what it measures: the game's frame (flow/, playfield/), the desktop's picture
  of it (hosts/desktop/), the changed boxes (screen/), the painter and the program's data
  (tools/), platform/.
- programs/ includes the program's main (flow/, picture/), the host core, capture/, platform/,
  its own files (what the program tells a host, as its screens) and a host: each main one host,
  never two.
- Outside platform/ the product includes, in angle brackets, only the standard library's
  headers (no extension) and the libraries of LIBRARIES, each where its row says; tests/ may
  include the system's headers too, and the libraries by the same rows.
- platform/ is where the operating system is called: it includes only its own headers, and no
  file of the product outside it (pc/, replay/, screen/, hosts/, capture/, tools/, icon/, bench/,
  programs/, the program) includes the system's own headers (<unistd.h>, <fcntl.h>, <sys/...>,
  ...) or calls the system's own functions that standard headers declare too (getenv,
  strerror, errno, localtime_r, setenv...). A file still waiting to move its calls there is
  named in WAITING with what it calls, and must leave that list once it has.
- A library in the CMakeLists links a library of the project only when one of its files (its
  sources and their headers) includes one of that library's headers: a link nobody uses says a
  room knows another that it does not.
Prints each breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
PROGRAM = ("flow", "playfield", "picture", "machine")
HOST_SHARES = ("machine", "pc", "screen", "replay", "capture", "video", "hosts/core", "speaker",
               "icon", "platform", "text")
HOSTS = tuple(f"hosts/{host.name}" for host in sorted((ROOT / "hosts").iterdir())
              if host.is_dir() and host.name != "core")
ALLOWED = {
    **{room: PROGRAM for room in PROGRAM},
    "pc": ("machine", "pc", "platform", "text"),
    "replay": ("replay", "pc", "machine"),
    "screen": ("screen", "pc", "machine"),
    "capture": ("capture", "screen", "pc", "machine", "platform"),
    "speaker": ("speaker",),
    "video": ("video", "capture", "screen", "pc", "machine", "platform", "speaker"),
    "hosts/core": ("hosts/core", "screen", "replay", "pc", "machine", "speaker", "platform",
                   "text"),
    "text": ("text",),
    "icon": ("icon",),
    "platform": ("platform",),
    **{host: HOST_SHARES + (host,) for host in HOSTS},
    # The scripted host is the tools' one: a tool that needed a window would be a program.
    "tools": PROGRAM + ("pc", "replay", "screen", "capture", "hosts/core", "hosts/scripted",
                        "icon", "platform", "tools"),
    "bench": ("flow", "playfield", "screen", "hosts/desktop", "tools", "platform", "bench"),
    "programs": ("flow", "picture", "hosts/core", "capture", "video", "platform", "programs")
    + HOSTS,
}
# The rooms of the product, in which only platform/ may call the operating system.
PRODUCT = PROGRAM + ("pc", "replay", "screen", "capture", "speaker", "video", "hosts", "tools",
                     "icon", "bench", "programs", "text")
# The libraries beside the standard one, by their headers, and the files that may include
# them: a path that ends in / is a folder, any other a file's name or its beginning.
LIBRARIES = (
    # The desktop host is the one that knows SDL; its tests of the window draw on SDL's
    # video driver in memory, its sound device's tests end SDL's sound system after each, and
    # the end-to-end programs drive a real window.
    ("SDL", r"SDL(_\w+)?\.h", ("hosts/desktop/", "tests/e2e/", "tests/window_notices_test.cpp",
                                "tests/speaker_sound_test.cpp")),
    # The browser is the web host's alone: the core under it is the same on the desktop.
    ("Emscripten", r"emscripten(\.h|/.+)", ("hosts/web/",)),
    # Beneath SDL, one file asks the X server what SDL cannot tell; the probe watches its screen.
    ("X11", r"X11/.+", ("hosts/desktop/x11_window.", "tests/e2e/")),
    # Beneath SDL too, one file hands a Wayland window's pixels to the compositor.
    ("Wayland", r"wayland-client\.h", ("hosts/desktop/wayland_canvas.",)),
    # The images are written in capture/ alone, so that every screenshot follows its one rule.
    ("libpng and giflib", r"png\.h|gif_lib\.h", ("capture/", "tests/")),
    # The videos are encoded in video/ alone, by the capture's rule.
    ("FFmpeg", r"lib(avcodec|avformat|avutil|swscale)/.+", ("video/", "tests/")),
    # CLI11 is heavy to compile: the two command lines only, each a library or program apart.
    ("CLI11", r"CLI/.+", ("hosts/desktop/options.cpp", "programs/headless_main.cpp")),
    ("GoogleTest", r"(gtest|gmock)/.+", ("tests/",)),
    ("Google Benchmark", r"benchmark/.+", ("bench/",)),
)
SYSTEM_HEADER = re.compile(
    r"^(unistd|fcntl|dirent|pwd|grp|strings|termios|poll|dlfcn|libgen|glob|fnmatch|spawn"
    r"|malloc|sys/.*|arpa/.*|netinet/.*|windows|io|direct)\.h$")
# The system's own functions that the standard headers declare too, and errno, which says how
# one failed. std:: and the global :: name the C library's; any other namespace (the standard
# library's std::filesystem::remove, a room's own) and a member (.remove) are not these.
SYSTEM_CALL = re.compile(
    r"\b(localtime_r|gmtime_r|clock_gettime|nanosleep|setenv|unsetenv|putenv|getenv"
    r"|strcasecmp|mkstemp|realpath|getpwuid|getuid|geteuid|readlink|fsync|umask|chmod"
    r"|fchmod|isatty|fileno|sigaction|rename|remove|strerror)\s*\(|\b(errno)\b")
# Files whose system calls are still to move into platform/, with what they call: any other
# call of theirs is a breach as anywhere. None are now.
WAITING = {}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Comments and literals say nothing of what a file calls.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"'
                      r"|'(?:\\.|[^'\\\n])*'", re.S)

breaches = []
graph = {}


def sources(room):
    return sorted((ROOT / room).rglob("*.[ch]pp"))


def relative_to_root(path):
    return path.relative_to(ROOT).as_posix()


def within(relative, places):
    return any(relative.startswith(place) for place in places)


for room, allowed in ALLOWED.items():
    for path in sources(room):
        relative = relative_to_root(path)
        unit = relative.rsplit(".", 1)[0]
        hosts = set()
        for kind, name in INCLUDE.findall(path.read_text()):
            if kind == "<":
                continue
            if not any(name == room or name.startswith(room + "/") for room in allowed):
                breaches.append(f"{relative}: includes \"{name}\", outside {', '.join(allowed)}")
            elif room in PROGRAM:
                target = name.rsplit(".", 1)[0]
                if target != unit:
                    graph.setdefault(unit, set()).add(target)
            hosts |= {host for host in HOSTS if name.startswith(host + "/")}
        if room == "programs" and len(hosts) > 1:
            breaches.append(f"{relative}: includes two hosts ({', '.join(sorted(hosts))}): a main "
                            "hands the program one")

# What each file includes in angle brackets: the standard library, or a library where its row
# allows it, or (in platform/ and tests/) the system's own headers.
for room in PRODUCT + ("platform", "tests"):
    for path in sources(room):
        relative = relative_to_root(path)
        text = path.read_text()
        for kind, name in INCLUDE.findall(text):
            if kind != "<":
                continue
            library = next((row for row in LIBRARIES if re.fullmatch(row[1], name)), None)
            if library:
                if not within(relative, library[2]):
                    breaches.append(f"{relative}: includes <{name}>, {library[0]}'s, which only "
                                    f"{', '.join(library[2])} may include")
            elif "." in name and room in PRODUCT and not SYSTEM_HEADER.match(name):
                # the standard library's headers have no extension; C's and others' do
                breaches.append(f"{relative}: includes <{name}>, not of the standard library")

# The operating system is called in platform/ only.
for room in PRODUCT:
    for path in sources(room):
        relative = relative_to_root(path)
        text = path.read_text()
        system = {f"<{name}>" for kind, name in INCLUDE.findall(text)
                  if kind == "<" and SYSTEM_HEADER.match(name)}
        code = NOT_CODE.sub(" ", text)
        for call in SYSTEM_CALL.finditer(code):
            before = code[max(0, call.start() - 80):call.start()].rstrip()
            if before.endswith((".", "->")):
                continue
            qualifier = re.search(r"(\w*)$", before[:-2])[1] if before.endswith("::") else ""
            if qualifier not in ("", "std"):
                continue
            system.add(f"{call[1]}()" if call[1] else call[2])
        waiting = WAITING.get(relative, set())
        if system - waiting:
            breaches.append(f"{relative}: calls on the system "
                            f"({', '.join(sorted(system - waiting))}): they belong in platform/")
        if waiting - system:
            breaches.append(f"{relative}: calls {', '.join(sorted(waiting - system))} no more: "
                            "take it out of WAITING")
for relative in sorted(WAITING):
    if not (ROOT / relative).is_file():
        breaches.append(f"{relative}: is gone: take it out of WAITING")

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

# The CMakeLists' links against the includes. A library's files are its sources, the header of
# each and the headers of its own that these include; a header belongs to the libraries that
# compile its .cpp, else to the library of headers alone that owns its folder, else to every
# library with sources there.
HEADER_LIBRARIES = {"orchard_machine": "machine"}  # no sources to tell its folder by
# Links that no include asks for, kept until the libraries that do include those headers link
# them themselves: taking one out alone would leave them linking it only through this one.
LINKS_KEPT = {
    # The window loop and the desktop's parts include screen/ and get it through the core.
    ("orchard_host_core", "orchard_screen"),
    # desktop_host.cpp includes options.hpp and gets it through the parts; the parts need only
    # the settings beneath it.
    ("orchard_desktop_parts", "orchard_desktop_options"),
    # The page's GIF recorder (gif.cpp) includes screen/ and gets it through web_capture.
    ("web_capture", "orchard_screen"),
}
CMAKE_WORDS = re.compile(r'"(?:\\.|[^"\\])*"|#[^\n]*|[()]|[^\s()"#]+')
LIBRARY_KINDS = {"STATIC", "SHARED", "OBJECT", "INTERFACE", "MODULE", "EXCLUDE_FROM_ALL"}
libraries, links = {}, []
for cmake in sorted(ROOT.rglob("CMakeLists.txt")):
    words = [word for word in CMAKE_WORDS.findall(cmake.read_text()) if not word.startswith("#")]
    here = relative_to_root(cmake)
    for at, word in enumerate(words):
        if word not in ("add_library", "target_link_libraries") or words[at + 1:at + 2] != ["("]:
            continue
        depth, end = 0, at + 1
        for end in range(at + 1, len(words)):
            depth += {"(": 1, ")": -1}.get(words[end], 0)
            if depth == 0:
                break
        name, *arguments = words[at + 2:end]
        if word == "add_library":
            files = libraries.setdefault(name, set())
            for argument in arguments:
                argument = (argument.replace("${CMAKE_CURRENT_SOURCE_DIR}", str(cmake.parent))
                            .replace("${PROJECT_SOURCE_DIR}", str(ROOT)))
                if argument in LIBRARY_KINDS or "$" in argument:
                    continue
                path = (cmake.parent / argument).resolve()
                if path.suffix == ".cpp" and path.is_file() and ROOT in path.parents:
                    files.add(path)
        else:
            links += [(here, name, linked) for linked in arguments]
owners = {}
for library, files in libraries.items():
    for source in files:
        owners.setdefault(source, set()).add(library)
        owners.setdefault(source.with_suffix(".hpp"), set()).add(library)


def owners_of(header):
    if header in owners:
        return owners[header]
    folder = relative_to_root(header.parent)
    return ({library for library, room in HEADER_LIBRARIES.items() if room == folder}
            or {library for library, files in libraries.items()
                if any(source.parent == header.parent for source in files)})


def used_by(library):
    used, files, seen = set(), [], set()
    for source in libraries[library]:
        files += [source, source.with_suffix(".hpp")]
    while files:
        file = files.pop()
        if file in seen or not file.is_file():
            continue
        seen.add(file)
        for kind, name in INCLUDE.findall(file.read_text()):
            header = next((folder / name for folder in (ROOT, file.parent, ROOT / "tests")
                           if (folder / name).is_file()), None)
            if kind == '"' and header:
                used |= owners_of(header.resolve())
                if library in owners_of(header.resolve()):
                    files.append(header.resolve())  # its own header: what it includes counts
    return used


project = {library for library, files in libraries.items() if files} | set(HEADER_LIBRARIES)
for here, library, linked in sorted(set(links)):
    if library in project and linked in project and linked not in used_by(library):
        if (library, linked) not in LINKS_KEPT:
            breaches.append(f"{here}: {library} links {linked}, whose headers none of its "
                            "files include")
for library, linked in sorted(LINKS_KEPT):
    if (library, linked) not in {link[1:] for link in links} or linked in used_by(library):
        breaches.append(f"{library} links {linked} no more or now includes it: take it out of "
                        "LINKS_KEPT")

for breach in breaches:
    print(breach)
print(f"{len(graph)} program units checked; {len(breaches)} breaches")
sys.exit(1 if breaches else 0)
