#!/bin/sh
# Checks of the Windows build under Wine, run by ctest:
#   check.sh prefix PREFIX WINE [services]
#                                      makes the Wine prefix the tests share (once) and starts
#                                      its Wine server to stay for the whole run, until a
#                                      minute without tests (a server that ends between two
#                                      tests fails the test starting just then); with
#                                      "services", Wine's own services too
#   check.sh zip-contents ZIP EXPECTED_LIST PREFIX WINE VERSION
#                                      the zip holds exactly the listed files (VERSION in the
#                                      list stands for the version), its text files
#                                      have Windows line ends, and its program tells the version
#   check.sh smoke TESTS                runs the window smoke tests, skipped (77) where the build
#                                      machine's tools were built without them
set -eu
mode=$1
shift
case "$mode" in
  prefix)
    prefix=$1 wine=$2 services=${3:-}
    if [ ! -f "$prefix/system.reg" ]; then
      WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= "$wine" wineboot --init > /dev/null 2>&1
      # The server that made the prefix ends a few seconds after it.
      WINEPREFIX=$prefix wineserver --wait 2> /dev/null || true
    fi
    [ -f "$prefix/system.reg" ] || { echo "no Wine prefix in $prefix"; exit 1; }
    # Started only where none runs (a server already running stays as it is).
    WINEPREFIX=$prefix wineserver --persistent=60 < /dev/null > /dev/null 2>&1 || true
    # Wine's own services start with the first program and live as long as the server: started
    # here, they hold no test's output open (ctest would wait for it to close). The window
    # tests leave them to their first program, whose display the desktop then uses.
    if [ "$services" = services ]; then
      WINEPREFIX=$prefix WINEDEBUG=-all "$wine" cmd /c exit < /dev/null > /dev/null 2>&1 || true
    fi
    ;;
  zip-contents)
    zip=$1 expected=$2 prefix=$3 wine=$4 version=$5
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    (cd "$root" && unzip -q "$zip")
    listed=$(sed "s/VERSION/$version/" "$expected")
    found=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    if [ "$found" != "$listed" ]; then
      printf 'expected:\n%s\nfound:\n%s\n' "$listed" "$found"
      echo "the zip's files differ from $expected"
      exit 1
    fi
    for text in $(cd "$root" && find . -name '*.txt'); do
      if grep -qv "$(printf '\r')\$" "$root/$text"; then echo "$text has a line without CRLF"; exit 1; fi
    done
    program=$(find "$root" -name crossnumber.exe)
    output=$(WINEPREFIX=$prefix WINEDEBUG=-all "$wine" "$program" --version)
    [ "$output" = "$(printf 'crossnumber %s\r' "$version")" ] || { echo "--version of the zip's program: '$output'"; exit 1; }
    # Every DLL it loads is one of Windows' own.
    dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | LC_ALL=C sort -f | tr '\n' ' ')
    for dll in $dlls; do
      case "$(printf '%s' "$dll" | tr 'A-Z' 'a-z')" in
        advapi32.dll | gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | setupapi.dll | \
          shell32.dll | user32.dll | version.dll | winmm.dll | api-ms-win-*) ;;
        *) echo "the program needs $dll, not one of Windows' own (all: $dlls)"; exit 1 ;;
      esac
    done
    ;;
  smoke)
    if [ ! -x "$1" ]; then echo "no window smoke tests: GoogleTest or Xvfb was missing (scripts/setup test)"; exit 77; fi
    exec "$1"
    ;;
  *)
    echo "check.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
