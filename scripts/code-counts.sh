#!/usr/bin/env bash
# Counts of how the code's parts talk and how its statements read, for
# comparing one state of the tree with another:  scripts/code-counts.sh [DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
count() { printf '%-58s %s\n' "$1" "$2"; }
src_files() { git ls-files 'src/*.h' 'src/*.cpp' 'tools/*.h' 'tools/*.cpp'; }
all_files() { git ls-files '*.h' '*.cpp'; }

count "std::function lines in headers (src/)" "$(git grep -h 'std::function' -- 'src/*.h' | wc -l)"
count "struct Hooks (src/)" "$(git grep -hE 'struct Hooks\b' -- 'src/' | wc -l)"
count "one-line lambdas in MainWindowServices.cpp" \
  "$(grep -cE '\] *(\([^)]*\))? *(mutable)? *(->[^{]*)?\{.*\};? *$' src/app/MainWindowServices.cpp)"
count "Set...(std::function) setters (src/)" "$(git grep -hE 'void Set[A-Za-z]*\(std::function' -- 'src/' | wc -l)"
count "signals: sections (src/)" "$(git grep -hE '^ *(Q_)?SIGNALS?:|^ *signals:' -- 'src/' | wc -l)"
count "Quoted( calls (src/)" "$(git grep -ho 'Quoted(' -- 'src/' | wc -l)"
count "files with Quoted( (src/)" "$(git grep -l 'Quoted(' -- 'src/' | wc -l)"
count "lines over 110 columns (src/, tools/)" "$(src_files | xargs awk 'length > 110' | wc -l)"
count "lines over 110 columns (all C++)" "$(all_files | xargs awk 'length > 110' | wc -l)"
count "files differing from .clang-format (all C++)" \
  "$(if command -v clang-format-14 >/dev/null; then all_files | while read -r f; do clang-format-14 --dry-run "$f" 2>&1 | grep -q warning && echo "$f"; done | wc -l; else echo 'n/a (no clang-format-14)'; fi)"
count "files directly in src/base" "$(find src/base -maxdepth 1 -type f | wc -l)"
count "files directly in src/taskedit" "$(find src/taskedit -maxdepth 1 -type f | wc -l)"
count "files spelling map-link reply words (src/maplink/*.cpp)" \
  "$(git grep -liE '"(noteditable|pinunlinked|selectedgeoparcels)"' -- 'src/maplink/*.cpp' | wc -l)"
