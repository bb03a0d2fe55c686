#!/usr/bin/env python3
"""Writes the fuzz targets' large seeds into OUT/<target>/: the hostile inputs the loaders once
failed on, too large to keep in the repository as files (the small seeds are in corpus/).
Run by tools/fuzz.sh: python3 fuzz/make_seeds.py OUT"""
import json
import os
import sys

SEP = "\n---\n"


def chain(links, link):
    """A scene naming fz1, and the template files fz1..fz<links> each naming the next."""
    docs = [json.dumps({"objects": [{"template": "fz1"}]})]
    docs += [link(i + 1) for i in range(1, links)]
    docs.append(json.dumps({"name": "End"}))
    return SEP.join(docs)


def seeds():
    huge = "n" * 500_000
    deep = '{"a": ' + '{"a":' * 100_000 + "1" + "}" * 100_000 + "}"
    yield "prefs", "nested_100000.json", deep
    yield "prefs", "key_500k.json", json.dumps({huge: 1})
    yield "prefs", "string_never_closed.json", '{"a": "' + huge
    yield "prefs", "value_500k.json", json.dumps({"a": huge})

    yield "scene", "template_chain_3000.json", chain(
        3000, lambda n: json.dumps({"name": "L", "children": [{"template": "fz%d" % n}]}))
    yield "scene", "field_chain_2000.json", chain(
        2000, lambda n: json.dumps({"name": "L", "components": [{"type": "EndlessManager", "m_testingprefab": "fz%d" % n}]}))
    children = '{"objects": [' + '{"name": "L", "children": [' * 20_000 + '{"name": "Leaf"}' + "]}" * 20_000 + "]}"
    yield "scene", "children_20000.json", children
    yield "scene", "sprite_name_300.json", json.dumps(
        {"objects": [{"name": "A", "components": [{"type": "Sprite", "sprite": "s" * 300}]}]})
    yield "scene", "sound_name_300.json", json.dumps(
        {"objects": [{"name": "A", "components": [{"type": "SoundSource", "clip": "s" * 300}]}]})
    yield "scene", "type_name_500k.json", json.dumps({"objects": [{"name": "A", "components": [{"type": huge}]}]})
    yield "scene", "template_name_500k.json", json.dumps({"objects": [{"template": huge}]})

    yield "script", "word_500k.txt", "1 key " + huge + "\n"
    yield "script", "time_500k.txt", "1" * 500_000 + " quit\n"

    yield "svg", "groups_50000.svg", ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">' +
                                      "<g>" * 50_000 + '<rect width="5" height="5"/>' + "</g>" * 50_000 + "</svg>")
    yield "svg", "attribute_500k.svg", '<svg viewBox="0 0 10 10" id="' + huge + '"><circle r="4" cx="5" cy="5"/></svg>'


def main():
    out = sys.argv[1]
    for target, name, text in seeds():
        os.makedirs(os.path.join(out, target), exist_ok=True)
        path = os.path.join(out, target, name)
        data = text.encode()
        if os.path.exists(path) and open(path, "rb").read() == data:
            continue
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
