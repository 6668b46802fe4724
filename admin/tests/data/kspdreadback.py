"""Reads an XML file with xml.etree and prints its elements in document order, one per line:
the nesting as two blanks per level, the tag, each attribute as name=value in the order written,
and after "|" the element's text stripped."""
import sys
import xml.etree.ElementTree as ElementTree


def walk(element, depth):
    attributes = "".join(" %s=%s" % item for item in element.attrib.items())
    print("%s%s%s|%s" % ("  " * depth, element.tag, attributes, (element.text or "").strip()))
    for child in element:
        walk(child, depth + 1)


walk(ElementTree.parse(sys.argv[1]).getroot(), 0)
