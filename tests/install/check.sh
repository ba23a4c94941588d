#!/bin/sh
# Checks of the desktop files and the install tree, run by ctest:
#   check.sh silent COMMAND...          the command succeeds and prints nothing at all
#   check.sh appstream APPSTREAMCLI FILE  the metadata validates without a warning or error
#   check.sh file-list CMAKE BUILD_DIR EXPECTED_LIST PROGRAM
#                                       cmake --install into a DESTDIR puts exactly the listed files
#   check.sh write-error PROGRAM        --help into a full disk fails with a message
set -eu
mode=$1
shift
case "$mode" in
  silent)
    output=$("$@" 2>&1) || { printf '%s\n' "$output"; echo "failed: $*"; exit 1; }
    if [ -n "$output" ]; then printf '%s\n' "$output"; echo "messages from: $*"; exit 1; fi
    ;;
  appstream)
    output=$("$1" validate --no-net "$2" 2>&1) || { printf '%s\n' "$output"; exit 1; }
    printf '%s\n' "$output"
    if printf '%s\n' "$output" | grep -q '^[EW]:'; then echo "warnings or errors above"; exit 1; fi
    ;;
  file-list)
    cmake=$1 build=$2 expected=$3
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    DESTDIR=$root "$cmake" --install "$build" --prefix /usr > /dev/null
    (cd "$root" && find . -type f | sed 's|^\./|/|' | LC_ALL=C sort) > "$root.list"
    if ! diff -u "$expected" "$root.list"; then rm -f "$root.list"; echo "the installed files differ from $expected"; exit 1; fi
    rm -f "$root.list"
    version=$("$root/usr/bin/crossnumber" --version)
    [ "$version" = "crossnumber $("$4" --version | cut -d' ' -f2)" ] || { echo "installed --version: $version"; exit 1; }
    ;;
  write-error)
    if "$1" --help > /dev/full 2> /dev/null; then echo "--help into /dev/full exited 0"; exit 1; fi
    message=$("$1" --help 2>&1 > /dev/full || true)
    case "$message" in
      "crossnumber: cannot write to standard output"*) ;;
      *) echo "no message about the failed write: '$message'"; exit 1 ;;
    esac
    ;;
  *)
    echo "check.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
