#!/usr/bin/python3
"""What the page's module holds, function by function: the size of its code and data, its largest
functions, and whether any of libc++'s streams and locales or the C library's formatted reads and
writes (printf, scanf and their float code) is linked, which the page keeps out.

    bench/web_module_functions.py [MODULE] [--top N]

MODULE is an orchard.wasm built with its function names kept (default:
build-web-names/site/orchard.wasm), e.g.

    emcmake cmake -S . -B build-web-names -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF \\
      -DORCHARD_WEB_FUNCTION_NAMES=ON -DORCHARD_WEB_MINIFIERS=$PWD/build-web/minifiers/node_modules \\
      -DORCHARD_GIFLIB_SOURCE=$PWD/build-web/giflib/source
    cmake --build build-web-names --target orchard_web

(after bash scripts/web.sh --build, which fetches the minifiers and giflib's source). Exits 1
when a stream, a locale or a formatted read or write is there.
"""
import argparse
import re
import sys

parser = argparse.ArgumentParser()
parser.add_argument("module", nargs="?", default="build-web-names/site/orchard.wasm")
parser.add_argument("--top", type=int, default=25)
args = parser.parse_args()
data = open(args.module, "rb").read()
if data[:4] != b"\0asm":
    raise SystemExit("%s is no WebAssembly module" % args.module)

# Streams, locales and the formatted reads and writes, by their names as the module keeps them.
KEPT_OUT = re.compile(r"\b(locale|num_get|num_put|money_get|money_put|time_get|time_put|codecvt"
                      r"|ctype<|basic_filebuf|basic_[io]?stream|basic_streambuf|ios_base"
                      r"|__floatscan|v?f?s?n?printf|printf_core|fmt_fp|v?f?s?scanf|strto[dfl]d?)\b")
SECTIONS = {1: "types", 2: "imports", 3: "functions", 5: "memory", 6: "globals", 7: "exports",
            9: "elements", 10: "code", 11: "data", 0: "custom"}


def number(at):
    """An unsigned LEB128 number at the offset, and the offset after it."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def imported_functions(at):
    count, at = number(at)
    functions = 0
    for _ in range(count):
        for _ in range(2):  # its module's name and its own
            length, at = number(at)
            at += length
        kind = data[at]
        at += 1
        if kind == 0:  # a function: its type
            _, at = number(at)
            functions += 1
        elif kind == 1:  # a table: its element type and limits
            at += 1
            flags, at = number(at)
            _, at = number(at)
            if flags & 1:
                _, at = number(at)
        elif kind == 2:  # a memory: its limits
            flags, at = number(at)
            _, at = number(at)
            if flags & 1:
                _, at = number(at)
        else:  # a global: its type and mutability
            at += 2
    return functions


sizes, bodies, names, imports = {}, [], {}, 0
at = 8
while at < len(data):
    kind = data[at]
    size, at = number(at + 1)
    end = at + size
    sizes[SECTIONS.get(kind, str(kind))] = sizes.get(SECTIONS.get(kind, str(kind)), 0) + size
    if kind == 2:
        imports = imported_functions(at)
    elif kind == 10:
        count, body = number(at)
        for _ in range(count):
            length, start = number(body)
            bodies.append(length + start - body)
            body = start + length
    elif kind == 0:
        length, start = number(at)
        if data[start:start + length] == b"name":
            part = start + length
            while part < end:
                which = data[part]
                part_size, part = number(part + 1)
                if which == 1:  # the functions' names
                    count, entry = number(part)
                    for _ in range(count):
                        index, entry = number(entry)
                        length, entry = number(entry)
                        names[index] = data[entry:entry + length].decode(errors="replace")
                        entry += length
                part += part_size
    at = end

if not names:
    raise SystemExit("%s keeps no function names: build it with -DORCHARD_WEB_FUNCTION_NAMES=ON"
                     % args.module)
print("%s: %d bytes; %s" % (args.module, len(data), ", ".join(
    "%s %d" % (section, size) for section, size in sizes.items() if section != "custom")))
functions = sorted(((size, names.get(imports + i, "#%d" % i)) for i, size in enumerate(bodies)),
                   reverse=True)
print("%d functions, %d bytes of code; the largest:" % (len(functions), sum(bodies)))
for size, name in functions[:args.top]:
    print("  %6d  %s" % (size, name[:110]))
found = [(size, name) for size, name in functions if KEPT_OUT.search(name)]
if found:
    print("streams, locales or formatted reads and writes linked (%d functions, %d bytes):"
          % (len(found), sum(size for size, _ in found)))
    for size, name in found[:40]:
        print("  %6d  %s" % (size, name[:110]))
    sys.exit(1)
print("no stream, locale, printf or scanf linked")
