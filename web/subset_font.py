#!/usr/bin/python3
"""Makes the page's own Japanese font: Noto Sans Mono CJK JP (Debian's
fonts-noto-cjk, SIL Open Font License 1.1) cut down to the characters that
the program writes, as WOFF2, with the @font-face that names it and the
font's licence.

The characters are read from the program's own string literals (Shift-JIS
bytes), so that the font follows the banner and the label if they change.
Needs Debian's python3-fonttools and python3-brotli (installed by make web).
"""
import argparse
import pathlib
import re

from fontTools import subset
from fontTools.ttLib import TTCollection

FAMILY = "classno Japanese"
FACE = "Noto Sans Mono CJK JP"
COLLECTION = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
COPYRIGHT = "/usr/share/doc/fonts-noto-cjk/copyright"
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def written_characters(source):
    """The characters other than ASCII in the C string literals of source."""
    characters = set()
    for literal in LITERAL.findall(source):
        raw = re.sub(r"\\x([0-9A-Fa-f]{2})", lambda m: chr(int(m.group(1), 16)), literal)
        text = raw.encode("latin-1").decode("cp932")
        characters.update(c for c in text if ord(c) > 0x7F)
    return sorted(characters)


def face_index(collection):
    for index, font in enumerate(collection.fonts):
        if font["name"].getDebugName(4) == FACE:
            return index
    raise SystemExit(f"no {FACE} in {COLLECTION}")


def unicode_range(characters):
    return ", ".join(f"U+{ord(c):X}" for c in characters)


def licence_text():
    """The font's copyright and the OFL as Debian's copyright file states them."""
    lines = pathlib.Path(COPYRIGHT).read_text(encoding="utf-8").splitlines()
    files = lines.index("Files: *")
    body = [line for line in lines[files:files + 3] if line.startswith("Copyright:")] + [""]
    start = next(i for i, line in enumerate(lines)
                 if line == "License: SIL-1.1" and lines[i + 1].startswith(" "))
    for line in lines[start + 1:]:
        if line and not line.startswith(" "):
            break
        body.append("" if line.strip() == "." else line[1:])
    return body


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the program's file with the Japanese text")
    parser.add_argument("--out", required=True, help="the folder of the font in the site")
    options = parser.parse_args()
    characters = written_characters(pathlib.Path(options.source).read_text(encoding="ascii"))
    if not characters:
        raise SystemExit(f"no Japanese text in {options.source}")
    out = pathlib.Path(options.out)
    out.mkdir(parents=True, exist_ok=True)

    collection = TTCollection(COLLECTION)
    font = collection.fonts[face_index(collection)]
    settings = subset.Options()
    settings.flavor = "woff2"
    settings.layout_features = []  # a terminal sets each character alone
    settings.hinting = False
    settings.name_IDs = [0, 1, 2, 3, 4, 5, 6, 7, 13, 14]  # the copyright and licence stay
    subsetter = subset.Subsetter(options=settings)
    subsetter.populate(text="".join(characters))
    subsetter.subset(font)
    subset.save_font(font, out / "classno-japanese.woff2", settings)

    (out / "classno-japanese.css").write_text(
        "/* Made by web/subset_font.py: the Japanese characters that the program writes,\n"
        f"   from {FACE} (SIL Open Font License 1.1, see LICENSE.txt). */\n"
        "@font-face {\n"
        f'  font-family: "{FAMILY}";\n'
        '  src: url("classno-japanese.woff2") format("woff2");\n'
        f"  unicode-range: {unicode_range(characters)};\n"
        "  font-display: swap;\n"
        "}\n", encoding="utf-8")
    notice = font["name"].getDebugName(0)
    (out / "LICENSE.txt").write_text(
        f"classno-japanese.woff2 is {FACE} from Debian's fonts-noto-cjk\n"
        f"({COLLECTION}), cut down to {''.join(characters)}.\n"
        f"{notice}\n\n"
        + "\n".join(licence_text()) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
