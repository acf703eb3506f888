#!/usr/bin/env bash
# Builds the Debian package in build-pkg and checks it as a user would meet it: its file list
# and dependencies, the desktop and AppStream validators, lintian, the manual pages, and the
# programs run from a scratch root the package is unpacked into.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
build=${QUORVIX_PACKAGE_BUILD:-build-pkg}

fail() {
    echo "check_package: FAIL: $*" >&2
    exit 1
}
step() { echo "== $*"; }

# Debian's hardening flags, as a package build would get them from debhelper.
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)
eval "$flags"
step "build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVIX_GUI=ON \
    -DQUORVIX_TESTS=OFF -DQUORVIX_BENCH=OFF -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
deb="$build/quorvix-level-editor_${version}_$(dpkg --print-architecture).deb"
rm -f "$build"/quorvix-level-editor_*.deb
step "cpack -G DEB"
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
[ -f "$deb" ] || fail "cpack made no $deb"
echo "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

step "file list"
# Files with their modes and owners; directories all alike.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort >"$root/files"
cat "$root/files"
diff -u "$here/expected-files.txt" "$root/files" || fail "the package's files differ from the list"
odd_dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[ -z "$odd_dirs" ] || fail "directories not drwxr-xr-x root/root: $odd_dirs"

step "control"
dpkg-deb -f "$deb" Package Version Architecture Section Priority Maintainer Installed-Size
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[ -n "$depends" ] || fail "no Depends"
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
    grep -qxF "$lib" <<<"$names" || fail "Depends misses $lib"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
! dpkg-deb -f "$deb" Homepage | grep -q . || fail "a Homepage field"
dpkg-deb -f "$deb" Description | sed -n 2p | grep -q . || fail "no extended description"

dpkg -x "$deb" "$root/pkg"
usr="$root/pkg/usr"

step "desktop-file-validate"
desktop="$usr/share/applications/org.quorvix.LevelEditor.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"

step "appstreamcli validate --no-net"
metainfo="$usr/share/metainfo/org.quorvix.LevelEditor.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"
# The tree as installed: the desktop entry the metainfo launches, and its icons.
appstreamcli validate-tree --no-net "$root/pkg" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -q '<binary>quorvix-check</binary>' "$metainfo" || fail "the metainfo does not provide quorvix-check"

step "icons"
# The scalable icon is the same picture as the fixed sizes.
icons="$usr/share/icons/hicolor"
for size in 64 128; do
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/org.quorvix.LevelEditor.svg" \
        -o "$root/icon$size.png"
    differ=$(compare -metric AE "$root/icon$size.png" \
        "$icons/${size}x${size}/apps/org.quorvix.LevelEditor.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "the scalable icon at $size px differs from the PNG in $differ pixels"
done

step "changelog"
zcat "$usr/share/doc/quorvix-level-editor/changelog.gz" >"$root/changelog"
[ "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not $version"

step "lintian"
lintian --display-info --pedantic "$deb" | tee "$root/lintian" || true
! grep -q '^E:' "$root/lintian" || fail "lintian reports errors"

step "binaries"
for exe in bin/quorvix-editor bin/quorvix-check libexec/quorvix-level-editor/quorvix-clipboard-keeper; do
    file -b "$usr/$exe" | tee "$root/file"
    grep -q ', stripped' "$root/file" || fail "$exe is not stripped"
    ! readelf -d "$usr/$exe" | grep -Eq 'R(UN)?PATH' || fail "$exe keeps an RPATH"
    ! readelf -S "$usr/$exe" | grep -Eq '\.comment|\.note ' || fail "$exe keeps .comment or .note"
done

step "quorvix-check from the unpacked package"
[ "$("$usr/bin/quorvix-check" --version)" = "quorvix-check $version" ] || fail "--version"
status=0
"$usr/bin/quorvix-check" docs/example-pack.asm >"$root/example.out" 2>"$root/example.err" ||
    status=$?
cat "$root/example.out" "$root/example.err"
[ "$status" -eq 1 ] || fail "quorvix-check on the example pack exited $status, not 1"
diff -u "$here/example-pack.out" "$root/example.out" || fail "quorvix-check's output differs"
[ ! -s "$root/example.err" ] || fail "quorvix-check wrote to standard error"

step "quorvix-editor from the unpacked package"
# No window to close offscreen: it passes when it is still up after two seconds.
status=0
mkdir -m 700 "$root/runtime" # else Qt warns that there is no XDG_RUNTIME_DIR
XDG_RUNTIME_DIR="$root/runtime" QT_QPA_PLATFORM=offscreen timeout 2 "$usr/bin/quorvix-editor" ||
    status=$?
[ "$status" -eq 124 ] || fail "quorvix-editor exited $status within two seconds"

step "quorvix-generate from the unpacked package"
"$usr/bin/quorvix-generate" --moves 6 --count 2 --seed 1 --quiet >"$root/generated.asm" ||
    fail "quorvix-generate exited $?"
"$usr/bin/quorvix-check" "$root/generated.asm" | grep -c ': solvable in 6 of 6 moves: ' |
    grep -qx 2 || fail "quorvix-check does not read back two 6-move levels"

step "manual pages"
for page in quorvix-editor quorvix-check quorvix-generate; do
    gz="$usr/share/man/man1/$page.1.gz"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" >"$root/$page.txt" 2>"$root/$page.warn" ||
        fail "man -l $page.1.gz failed"
    if [ -s "$root/$page.warn" ]; then
        cat "$root/$page.warn"
        fail "man -l $page.1.gz warns"
    fi
    grep -q '^EXIT STATUS' "$root/$page.txt" || fail "$page.1 has no EXIT STATUS"
done
# Every option each tool's help names is documented, and every exit status it gives.
for tool in quorvix-check quorvix-generate; do
    help=$("$usr/bin/$tool" --help)
    for option in $(grep -oE -- '(^| )--?[a-z][a-z-]*' <<<"$help" | tr -d ' ' | sort -u); do
        grep -qF -- "$option" "$root/$tool.txt" || fail "$tool.1 misses $option"
    done
    # The paragraph may be wrapped: join its lines first.
    codes=$(sed -n '/^Exit status: /,/^$/p' <<<"$help" | tr '\n' ' ' | sed 's/^Exit status: //' |
        grep -oE '(^|, )[0-9]+ ' | grep -oE '[0-9]+')
    [ -n "$codes" ] || fail "no exit statuses in $tool --help"
    for code in $codes; do
        grep -qE "^ {7}$code +[A-Z]" "$root/$tool.txt" || fail "$tool.1 misses status $code"
    done
done

step "package OK: $deb"
