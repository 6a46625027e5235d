#!/usr/bin/env bash
# Writes the interface fonts into DIR, cut to the characters the game can show:
# printable ASCII (numbers, names typed into stage files) and every other
# character in our sources and data.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
src=/usr/share/fonts/truetype/dejavu
chars=$(mktemp)
trap 'rm -f "$chars"' EXIT
python3 - "$chars" <<'PY'
import pathlib, re, sys
text = set(chr(c) for c in range(0x20, 0x7f))
for root in ("engine", "sdk", "game", "shell", "content", "app", "assets"):
    for p in pathlib.Path(root).rglob("*"):
        if p.suffix in (".cpp", ".h", ".json"):
            body = p.read_text(encoding="utf-8", errors="ignore")
            text.update(c for c in body if ord(c) > 0x7f)
            # Characters written as C++ escapes.
            text.update(chr(int(h, 16)) for h in re.findall(r"\\u([0-9A-Fa-f]{4})", body))
            text.update(chr(int(h, 16)) for h in re.findall(r"\\U([0-9A-Fa-f]{8})", body))
text.add("\ufffd")
pathlib.Path(sys.argv[1]).write_text("".join(sorted(text)), encoding="utf-8")
PY
marker="$dir/../fonts.chars"
if [ -f "$dir/DejaVuSans.ttf" ] && [ -f "$dir/DejaVuSans-Bold.ttf" ] && cmp -s "$chars" "$marker"; then
  exit 0
fi
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  pyftsubset "$src/$f" --text-file="$chars" --output-file="$dir/$f" \
    --layout-features='kern' --no-hinting --desubroutinize
done
cp "$chars" "$marker"
