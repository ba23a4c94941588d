#!/usr/bin/env bash
# What a newcomer does: scripts/play, then the README's line that installs into the home folder.
# Both run in a fresh copy of the source (the files git tracks or would track), with a home
# folder of their own, so that nothing but scripts/play's build is there to install from; the
# installed files must be exactly those of tests/install/files.txt.
#   tests/install/after-play.sh
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/source
home=$work/home
mkdir -p "$copy" "$home"

(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -xf - -C "$copy"

# The README's install line, as a reader copies it.
line=$(sed -n 's/^\(cmake --install build --prefix [^#]*\).*/\1/p' "$source/README.md" | sed 's/ *$//')
[ "$(printf '%s\n' "$line" | grep -c .)" -eq 1 ] || { echo "not one install line in README.md: '$line'"; exit 1; }
case "$line" in
  *[\;\&\|\$\`\<\>]*) echo "the README's install line is more than one plain command: $line"; exit 1 ;;
esac

cd "$copy"
# The first run builds, saying so in a line a step; every later one prints the answer alone.
first=$(HOME=$home scripts/play --version)
version=$(printf '%s\n' "$first" | tail -n 1)
case "$version" in
  "crossnumber "*) ;;
  *) echo "scripts/play --version ended with '$version'"; exit 1 ;;
esac
printf '%s\n' "$first"
again=$(HOME=$home scripts/play --version 2>&1)
[ "$again" = "$version" ] || { printf 'scripts/play --version again printed more than the answer:\n%s\n' "$again"; exit 1; }
help=$(HOME=$home scripts/play --help 2>&1)
[ "$help" = "$(build/crossnumber --help 2>&1)" ] || { printf 'scripts/play --help printed more than the answer:\n%s\n' "$help"; exit 1; }

if ! output=$(HOME=$home bash -c "$line" 2>&1); then
  printf '%s\n' "$output"
  echo "the README's install line failed after scripts/play: $line"
  exit 1
fi
prefix=$(HOME=$home bash -c "printf '%s' ${line##* }")
found=$(cd "$prefix" && find . -type f | sed 's|^\./|/usr/|' | LC_ALL=C sort)
if ! diff -u "$source/tests/install/files.txt" <(printf '%s\n' "$found"); then
  echo "the files '$line' installed after scripts/play differ from tests/install/files.txt"
  exit 1
fi
[ "$("$prefix/bin/crossnumber" --version)" = "$version" ] || { echo "the installed program is not the one built"; exit 1; }
echo "after scripts/play, '$line' installed the $(printf '%s\n' "$found" | wc -l) files of tests/install/files.txt"
