#!/usr/bin/env bash
# Lays out the C++ sources with the repository's .clang-format.
#   scripts/format.sh              every .cpp and .h under src, tests, bench, tools and plugins
#   scripts/format.sh PATH...      only the files under these paths
# The layout is clang-format 14's (Debian 12); another version lays some lines out otherwise, so
# it is refused unless CLANG_FORMAT names the program to use anyway.
#
# Some code is laid out by hand and put between `// clang-format off` and `// clang-format on`
# before formatting (running the script again adds nothing):
# - QtTest data tables, one row a line: clang-format breaks every `<<` between two string
#   literals, which would spread each row over several lines. Each `*_data()` function is guarded.
# - The lists of functions a deferred library passes on (TV_PQ, TV_DIFERIDA): clang-format takes
#   the `*` of a first parameter such as `(PGconn* conn)` for a multiplication.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null; then
  echo "format.sh: $tool not found (Debian 12: apt-get install clang-format)" >&2
  exit 2
fi
if [ -z "${CLANG_FORMAT:-}" ] && ! "$tool" --version | grep -q 'version 14\.'; then
  echo "format.sh: $("$tool" --version) is not clang-format 14; set CLANG_FORMAT to use it anyway" >&2
  exit 2
fi

paths=("$@")
[ ${#paths[@]} -gt 0 ] || paths=(src tests bench tools plugins)
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# Tracked files and new ones not ignored, NUL-separated so that no name is split.
git ls-files -z --cached --others --exclude-standard -- "${paths[@]}" |
  grep -z -E '\.(cpp|h)$' | sort -z -u >"$list" || true
if [ ! -s "$list" ]; then
  echo "format.sh: no .cpp or .h file under ${paths[*]}" >&2
  exit 1
fi

python3 - "$list" <<'PY'
import re, sys

START = re.compile(r'^([ \t]*)void\s+(?:\w+::)?\w+_data\s*\(\s*\)\s*(?:const\s*)?(?:override\s*)?\{')
MACRO_LIST = re.compile(r'^()(?:TV_PQ|TV_DIFERIDA)\(')
OFF, ON = '// clang-format off', '// clang-format on'
RAW = re.compile(r'(?:u8|u|U|L)?R"([^()\\ ]{0,16})\(')

def closing_line(lines, first, opening='{', closing='}'):
    """Index of the line with the bracket that closes the first one opened on lines[first], or None."""
    depth, in_comment = 0, False
    for j in range(first, len(lines)):
        s, k = lines[j], 0
        while k < len(s):
            if in_comment:
                e = s.find('*/', k)
                if e < 0:
                    break
                in_comment, k = False, e + 2
                continue
            if s.startswith('//', k):
                break
            if s.startswith('/*', k):
                in_comment, k = True, k + 2
                continue
            m = RAW.match(s, k)
            if m and (k == 0 or not (s[k - 1].isalnum() or s[k - 1] == '_')):
                end = ')' + m.group(1) + '"'
                e = s.find(end, m.end())
                if e < 0:
                    return None  # a raw string over several lines: leave the function as it is
                k = e + len(end)
                continue
            c = s[k]
            if c in '"\'':
                k += 1
                while k < len(s) and s[k] != c:
                    k += 2 if s[k] == '\\' else 1
                k += 1
                continue
            if c == opening:
                depth += 1
            elif c == closing:
                depth -= 1
                if depth == 0:
                    return j
            k += 1
    return None

def macro_list_end(lines, first):
    """Last line of the run of macro calls from lines[first] on, blank lines and comments between them included."""
    end = closing_line(lines, first, '(', ')')
    while end is not None:
        k = end + 1
        while k < len(lines) and (not lines[k].strip() or lines[k].lstrip().startswith('//')):
            k += 1
        if k == len(lines) or not MACRO_LIST.match(lines[k]):
            return end
        end = closing_line(lines, k, '(', ')')
    return None

def guard(path):
    with open(path, encoding='utf-8', newline='') as f:
        lines = f.read().split('\n')
    out, i, off, changed = [], 0, False, False
    while i < len(lines):
        line = lines[i]
        if line.strip() in (OFF, ON):
            off = line.strip() == OFF
        m = None if off else START.match(line)
        end = closing_line(lines, i) if m else None
        if not off and not m:
            m = MACRO_LIST.match(line)
            end = macro_list_end(lines, i) if m else None
        if end is None:
            out.append(line)
            i += 1
            continue
        out.append(m.group(1) + OFF)
        out.extend(lines[i:end + 1])
        out.append(m.group(1) + ON)
        i, changed = end + 1, True
    if changed:
        with open(path, 'w', encoding='utf-8', newline='') as f:
            f.write('\n'.join(out))
    return changed

with open(sys.argv[1], 'rb') as f:
    names = [n.decode() for n in f.read().split(b'\0') if n]
n = sum(guard(name) for name in names)
if n:
    print(f'format.sh: hand-laid code guarded in {n} files', file=sys.stderr)
PY

# Two processes: the machine is shared with builds.
xargs -0 -n 50 -P 2 "$tool" -i --style=file <"$list"
