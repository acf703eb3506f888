#!/bin/bash
# quorvix-check given hostile levels, file names and options. Captions and file names full of
# terminal sequences reach no stream raw: text results, problems, --play listings, --png lines,
# errors naming a file, and the progress line on a terminal (made by script). --jobs far past the
# cores neither crashes nor costs memory; input without a level is an error; --png replaces a
# link at a picture's name instead of writing through it; endless input is cut off.
# Usage: hostile.sh QUORVIX_CHECK DATA_DIR
set -u
check=$1 data=$2
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Output that a terminal shows as it is: well-formed UTF-8 without C0 (but LF), DEL or C1. The
# progress line's own carriage returns and erase sequences are taken out first.
clean() { # what file
    "$python" - "$2" <<'EOF' || fail "$1: a raw control byte: $(od -c "$2" | head -n 4)"
import re, sys
data = open(sys.argv[1], "rb").read()
data = data.replace(b"\r\x1b[K", b"").replace(b"\r\n", b"\n")
data = re.sub(rb"\r(?=[^\r\n\x1b]*: depth \d)", b"", data)
data = re.sub(rb"(?<= MB)\x1b\[K", b"", data)
text = data.decode("utf-8")  # a byte of no sequence raises
sys.exit(any(c != "\n" and (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F) for c in text))
EOF
}

captions=(
    $'clip\e]52;c;SGVsbG8=\a'  # sets the terminal user's clipboard
    $'wipe\e[2J\e[H'           # clears the screen
    $'bell\a\b\x7f'            # BEL, backspace, DEL
    $'csi\xc2\x9b31m'          # C1 CSI as UTF-8
    $'raw\x9b2J\xff\xfe'       # C1 as a byte, and bytes of no UTF-8 sequence
    $'cr\rback'                # returns to the start of the line
)
names=($'pack\e[2J' $'pack\e]52;c;SGVsbG8=\a' $'pack\xc2\x9b' $'pack\xff')

n=0
for caption in "${captions[@]}"; do
    n=$((n + 1))
    level=$work/level$n.asm
    # The easy level under the caption, then the same with a move limit and a password that
    # carry it too, as problems quote them.
    {
        printf '%s:\r\n' "$caption"
        tail -n +2 "$data/easy.asm"
        printf '\r\n\r\n%s2:\r\n' "$caption"
        sed -n '2,9p' "$data/easy.asm"
        printf '.db x%s\r\n.db "%s"' "$caption" "$caption"
    } >"$level"
    "$check" "$level" >"$work/out" 2>"$work/err"
    [ $? -eq 1 ] || fail "case $n: text run did not exit 1"
    grep -aq 'solvable in 2 of 5' "$work/out" || fail "case $n: no result line: $(cat -v "$work/out")"
    grep -aq 'is not a whole number' "$work/out" || fail "case $n: no problem line"
    clean "case $n text" "$work/out"
    clean "case $n text errors" "$work/err"
    "$check" --play LU "$level" >"$work/out" 2>"$work/err" || fail "case $n: --play failed"
    clean "case $n --play" "$work/out"
    rm -rf "$work/png"
    "$check" --png "$work/png" "$level" >/dev/null 2>"$work/err"
    grep -aq 'picture written to' "$work/err" || fail "case $n: no --png line"
    clean "case $n --png" "$work/err"
    "$check" --json "$level" >"$work/out" 2>/dev/null
    "$python" -c 'import json, sys; [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]' \
        "$work/out" || fail "case $n: --json is no JSON"
done

for name in "${names[@]}"; do
    printf 'garbage\n' >"$work/$name.asm"
    : >"$work/$name-empty.asm"
    "$check" "$work/$name.asm" "$work/$name-empty.asm" "$work/$name-missing.asm" \
        >/dev/null 2>"$work/err"
    [ $? -eq 2 ] || fail "file $(printf %q "$name"): not exit 2"
    [ "$(grep -ac . "$work/err")" -eq 3 ] || fail "file $(printf %q "$name"): not three errors"
    clean "file $(printf %q "$name")" "$work/err"
done
"$check" --play $'L\e[2J' /dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "a bad --play did not exit 2"
clean "--play's value in its error" "$work/err"
"$check" $'--\e[2J' 2>"$work/err"
[ $? -eq 2 ] || fail "an unknown option did not exit 2"
clean "an unknown option in its error" "$work/err"

# The progress line under a hostile caption, on a terminal, for the first seconds of a search.
{ printf '%s:\r\n' "${captions[0]}${captions[3]}${captions[4]}"; tail -n +4 "$data/hard.asm"; } \
    >"$work/hard.asm"
script -qec "timeout -s INT 3 '$check' --jobs 1 --max-memory 2G '$work/hard.asm'" /dev/null \
    >"$work/tty" </dev/null
grep -aq ': depth [0-9]' "$work/tty" || fail "no progress line on the terminal: $(cat -v "$work/tty")"
clean "the progress line" "$work/tty"

# --jobs at the int limit and far past it: the cores there are, said once; nonsense refused.
rss() { # command...: prints the exit status, then the peak resident kilobytes
    "$python" -c 'import resource, subprocess, sys
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
cores=$(nproc)
# A small budget makes the search give up soon, at a peak that the budget bounds.
run="timeout 60 $check --max-memory 16M"
read -r base_rc base_kb < <(rss $run --jobs "$cores" "$data/hard.asm" 2>/dev/null)
[ "$base_rc" = 3 ] || fail "--jobs $cores ended with $base_rc, not 3 (gave up)"
for jobs in 2147483647 1000000 99999999999999999999; do
    read -r rc kb < <(rss $run --jobs "$jobs" "$data/hard.asm" 2>"$work/err")
    echo "--jobs $jobs: exit $rc, peak RSS $((kb / 1024)) MB (--jobs $cores: $((base_kb / 1024)) MB)"
    [ "$rc" = "$base_rc" ] || fail "--jobs $jobs ended with $rc, --jobs $cores with $base_rc"
    [ "$kb" -le $((base_kb + 32 * 1024)) ] || fail "--jobs $jobs took $kb KB"
    [ "$(grep -c "more than the $cores cores" "$work/err")" -eq 1 ] ||
        fail "--jobs $jobs: not said once: $(cat "$work/err")"
done
for jobs in 0 -1 1e3 '' ' 4' 0x10; do
    "$check" --jobs "$jobs" "$data/easy.asm" >/dev/null 2>&1
    [ $? -eq 2 ] || fail "--jobs '$jobs' was not refused"
done

# Nothing to check: an empty pipe, as after copying nothing, an empty file, comments only.
printf '' | "$check" >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && [ ! -s "$work/out" ] && grep -qx '<stdin>: no level found' "$work/err" ||
    fail "an empty pipe: $(cat "$work/err")"
: >"$work/empty.asm"
printf '; only a comment\r\n\r\n' >"$work/comments.asm"
for file in "$work/empty.asm" "$work/comments.asm"; do
    "$check" "$file" 2>"$work/err"
    [ $? -eq 2 ] && grep -qx "$file: no level found" "$work/err" || fail "$file: $(cat "$work/err")"
done

# Input without end: refused after 64 MB, not read until the memory runs out.
read -r rc kb < <(rss timeout 30 "$check" /dev/zero 2>"$work/err")
echo "/dev/zero: exit $rc, peak RSS $((kb / 1024)) MB"
[ "$rc" -eq 2 ] && grep -qx 'quorvix-check: /dev/zero: more than 64M; not read' "$work/err" &&
    [ "$kb" -lt $((512 * 1024)) ] || fail "/dev/zero: exit $rc, $kb KB: $(cat "$work/err")"

# --png into a folder that holds a link at the picture's name, and a dangling one.
mkdir "$work/pics"
printf 'precious' >"$work/victim"
ln -s "$work/victim" "$work/pics/Two.png"
ln -s "$work/nowhere" "$work/pics/Two-2.png"
{ cat "$data/easy.asm"; printf '\r\n\r\n'; cat "$data/easy.asm"; } >"$work/twice.asm"
# The second level fails for its caption used twice, and still gets its picture.
"$check" --png "$work/pics" "$work/twice.asm" >"$work/out" 2>&1
rc=$?
[ "$rc" -eq 1 ] && grep -q '^Two: caption also used on line 1$' "$work/out" ||
    fail "--png over links: exit $rc: $(cat "$work/out")"
[ "$(cat "$work/victim")" = precious ] || fail "--png wrote through the link"
[ ! -e "$work/nowhere" ] || fail "--png made the dangling link's target"
for png in Two.png Two-2.png; do
    [ -f "$work/pics/$png" ] && [ ! -L "$work/pics/$png" ] || fail "$png is not a file of its own"
    [ "$(head -c 4 "$work/pics/$png" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "$png is no PNG"
done
[ "$(ls -A "$work/pics" | wc -l)" -eq 2 ] || fail "left behind: $(ls -A "$work/pics")"
[ "$(stat -c %a "$work/pics/Two.png")" = "$(printf '%o' $((0666 & ~0$(umask))))" ] ||
    fail "the picture's mode is $(stat -c %a "$work/pics/Two.png")"

exit $failed
