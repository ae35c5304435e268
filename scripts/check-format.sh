#!/usr/bin/env bash
# Fails, naming each difference, when a C++ source of the tree is not in the layout .clang-format
# gives it as Debian 12's clang-format (14) writes it. New files count before they are committed.
# To mend: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' listed < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -d '' listed < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
sources=()
for file in "${listed[@]}"; do
  [ -f "$file" ] && sources+=("$file")  # a file deleted but not yet committed is gone
done
clang-format --dry-run --Werror "${sources[@]}"
