#!/usr/bin/python3
# What a GtkSourceView buffer makes of qmbasic texts, for the editor tests: for each file,
# one letter per character of each line for the context class highlighting gave it (see
# KINDS; a later class in the list wins over an earlier one).
#
#   gtksourcekinds.py VERSION LANGDIR FILE KINDSFILE [FILE KINDSFILE ...]
# VERSION is 4 or 5; the files are in UTF-8.
import re
import sys

import gi

version = sys.argv[1]
gi.require_version("GtkSource", version)
from gi.repository import GtkSource  # noqa: E402

if version == "5":
    GtkSource.init()

KINDS = [
    ("comment", "C"),
    ("string", "Q"),
    ("qmbasic-number", "N"),
    ("qmbasic-line-number", "L"),
    ("qmbasic-name", "I"),
    ("qmbasic-operator", "O"),
    ("qmbasic-keyword", "K"),
    ("qmbasic-shorthand", "S"),
    ("qmbasic-rem", "R"),
    ("qmbasic-comment-marker", "M"),
    ("qmbasic-ignored", "E"),
]


def kinds(buffer, length):
    out = ["."] * length
    for cls, letter in KINDS:
        # Highlighting marks each class with a tag of its own; its toggles give the runs.
        tag = buffer.get_tag_table().lookup("gtksourceview:context-classes:" + cls)
        if tag is None:
            continue
        it = buffer.get_start_iter()
        while it.starts_tag(tag) or it.forward_to_tag_toggle(tag):
            start = it.get_offset()
            it.forward_to_tag_toggle(tag)
            out[start : it.get_offset()] = letter * (it.get_offset() - start)
    return out


def main():
    manager = GtkSource.LanguageManager.new()
    manager.set_search_path([sys.argv[2]] + manager.get_search_path())
    language = manager.get_language("qmbasic")
    if language is None:
        sys.exit("gtksourcekinds: no qmbasic language in " + sys.argv[2])
    args = sys.argv[3:]
    for source, kindsfile in zip(args[0::2], args[1::2]):
        with open(source, encoding="utf-8", newline="") as f:
            text = f.read()
        buffer = GtkSource.Buffer.new_with_language(language)
        buffer.set_text(text, -1)
        buffer.ensure_highlight(buffer.get_start_iter(), buffer.get_end_iter())
        letters = "".join(kinds(buffer, len(text)))
        # One line of letters per line of text, its line end (CR LF or LF) left out.
        lines, at = [], 0
        for end in re.finditer(r"\r?\n", text):
            lines.append(letters[at : end.start()])
            at = end.end()
        lines.append(letters[at:])
        with open(kindsfile, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))


main()
