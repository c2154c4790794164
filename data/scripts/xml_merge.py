#!/usr/bin/env python3
"""Merges XML documents into one, for the second layer's files that start
from the first layer's (its skin, its texts) and gain each screen group's
part.

    xml_merge.py <out> [--base <file>] <fragment>...

Every document's root element is merged into the first one's: a child whose
tag (and "id", where it has one: a manifest's resource groups) its parent
already has is merged into the first such child, its attributes overriding;
any other child is appended. A fragment's element marked merge="replace"
takes the place of the one it matches, children and all (the mark is
dropped), for a part of the first layer's file the second layer does not
keep. The fragments merge in
the order given, so a later one overrides an earlier one. Without a base the
result starts as an empty element named as the first fragment's root. The
output keeps the inputs' order and is indented the same way every time, so
reruns give the same bytes.
"""
import sys
import xml.etree.ElementTree as ET


def merge(into, other):
    for name, value in other.attrib.items():
        into.set(name, value)
    if other.text and other.text.strip():
        into.text = other.text
    for child in other:
        same = next((c for c in into if c.tag == child.tag and c.get("id") == child.get("id")), None)
        if child.get("merge") == "replace":
            del child.attrib["merge"]
            if same is not None:
                into.insert(list(into).index(same), child)
                into.remove(same)
            else:
                into.append(child)
        elif same is None:
            into.append(child)
        else:
            merge(same, child)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: xml_merge.py <out> [--base <file>] <fragment>...\n")
        return 2
    out = argv[1]
    rest = argv[2:]
    root = None
    if rest[:1] == ["--base"]:
        root = ET.parse(rest[1]).getroot()
        rest = rest[2:]
    for path in rest:
        fragment = ET.parse(path).getroot()
        if root is None:
            root = ET.Element(fragment.tag)
        merge(root, fragment)
    if root is None:
        root = ET.Element("root")
    ET.indent(root, space="    ")
    with open(out, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="utf-8"?>\n')
        f.write(ET.tostring(root, encoding="utf-8"))
        f.write(b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
