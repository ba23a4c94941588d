#!/bin/sh
# Checks of the desktop files and the install tree, run by ctest:
#   check.sh silent COMMAND...          the command succeeds and prints nothing at all
#   check.sh appstream APPSTREAMCLI FILE  the metadata validates without a warning or error
#   check.sh file-list CMAKE BUILD_DIR EXPECTED_LIST PROGRAM
#                                       cmake --install into a DESTDIR puts exactly the listed files
#   check.sh write-error COMMAND...     the program's --help into a full disk fails with a message
#                                       (COMMAND: the program, or a runner and the program)
#   check.sh manual-name PAGE           the NAME line, as whatis and apropos show it, is plain
#                                       ASCII and has the word puzzle
#   check.sh package-tree ROOT VERSION DATE
#                                       the files of the unpacked .deb: the program in
#                                       /usr/games saying the version's upstream part, the
#                                       AppStream release of that version and date, the
#                                       menu entry, the documents
set -eu
mode=$1
shift

fail() { echo "$*"; exit 1; }

# The one menu entry under ROOT/usr/share/applications starts an installed program, names
# icons that are installed and the window class the program gives its window: the entry's id.
check_desktop_entry() {
  root=$1
  set -- "$root"/usr/share/applications/*.desktop
  [ $# -eq 1 ] && [ -f "$1" ] || fail "not one desktop entry: $*"
  entry=$1
  id=$(basename "$entry" .desktop)
  value() { sed -n "s/^$1=//p" "$entry"; }
  icon=$(value Icon) exec=$(value Exec) wmclass=$(value StartupWMClass)
  [ "$icon" = "$id" ] || fail "Icon=$icon is not the entry's id $id"
  icons=$root/usr/share/icons/hicolor
  # Every program's icon comes at 48 pixels in hicolor, the theme's fallback size.
  [ -f "$icons/48x48/apps/$icon.png" ] || fail "Icon=$icon: no $icons/48x48/apps/$icon.png"
  [ -f "$icons/scalable/apps/$icon.svg" ] || fail "Icon=$icon: no $icons/scalable/apps/$icon.svg"
  for file in "$icons"/*/apps/*; do
    [ "$(basename "${file%.*}")" = "$icon" ] || fail "an icon of another name: $file"
  done
  program=${exec%% *}
  case "$program" in
    /*) path=$root$program ;;
    *) path=$root/usr/bin/$program ;;
  esac
  [ -f "$path" ] && [ -x "$path" ] || fail "Exec=$exec: no program $path"
  [ "$wmclass" = "$id" ] || fail "StartupWMClass=$wmclass is not the entry's id $id"
  grep -qF "$wmclass" "$path" || fail "$path never names the window class $wmclass"
}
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
    check_desktop_entry "$root"
    ;;
  manual-name)
    line=$(sed -n '/^\.SH NAME/{n;p;q}' "$1")
    case "$line" in
      "crossnumber \\- "*) ;;
      *) fail "the NAME line is not 'crossnumber \\- summary': $line" ;;
    esac
    summary=${line#crossnumber \\- }
    if printf '%s\n' "$summary" | LC_ALL=C grep -q '[^ -~]\|\\'; then fail "not plain ASCII: $summary"; fi
    printf '%s\n' "$summary" | grep -qw puzzle || fail "apropos puzzle would not find: $summary"
    ;;
  package-tree)
    root=$1 debian_version=$2 release_date=$3
    version=$("$root/usr/games/crossnumber" --version)
    [ "$version" = "crossnumber ${debian_version%-*}" ] || fail "--version says '$version', the package is $debian_version"
    check_desktop_entry "$root"
    grep -q "^Exec=/usr/games/crossnumber\$" "$root"/usr/share/applications/*.desktop ||
      fail "the menu entry does not start /usr/games/crossnumber"
    doc=$root/usr/share/doc/crossnumber
    for file in copyright changelog.Debian.gz README.md.gz; do [ -f "$doc/$file" ] || fail "no $doc/$file"; done
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
      fail "$doc/copyright is not in the machine-readable format"
    release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root"/usr/share/metainfo/*.metainfo.xml | head -n 1)
    [ "$release" = "${debian_version%-*}" ] || fail "the AppStream release is $release, the package $debian_version"
    grep -q "<release version=\"$release\" date=\"$release_date\">" "$root"/usr/share/metainfo/*.metainfo.xml ||
      fail "the AppStream release is not dated $release_date"
    [ -z "$(find "$root/usr/bin" -type f 2>/dev/null)" ] || fail "files in /usr/bin: $(find "$root/usr/bin" -type f)"
    echo "the package's files are in their places"
    ;;
  write-error)
    if "$@" --help > /dev/full 2> /dev/null; then echo "--help into /dev/full exited 0"; exit 1; fi
    message=$("$@" --help 2>&1 > /dev/full || true)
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
