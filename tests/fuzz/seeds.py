"""The seeds that the fuzzer begins with: SEEDS[target] is a list of bytes. Those of findings stand at the end of their list."""
import base64
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/shell/modules/hostile"))
import pe
sys.path.insert(0, str(ROOT / "tests/plugins/fonts-freetype"))
import fonts


def block(*nodes):
    return b"xmlbin" + struct.pack("<I", 0x100) + b"".join(nodes)


def far_import():
    """A section that claims more than the file has, so that an imported module's name lies far behind its end."""
    table = struct.pack("<5I", 0, 0, 0, pe.RESOURCES + 0x3800000, pe.TEXT + 0x80) + bytes(20)
    far = pe.Module(code=pe.NULL_FACTORY.ljust(0x40, b"\0") + table.ljust(0x40, b"\0") + word(-0x7FFFFFFF) + word(0))
    far.put("importDirectory", pe.TEXT + 0x40).put(("textSection", 16), 0x7FFFF000)
    return bytes(far.put(("resourcesSection", 8), 0x4000000).put("imageSize", 0x4020000).bytes)


def word(value):
    return struct.pack("<i", value)


def string(text):
    return word(len(text)) + text.encode("utf-16-le")


def element(name, count):
    return word(2) + string(name) + word(count)


def attribute(name, value):
    return word(3) + string(name) + string(value)


def ifd(order, after, *tags):
    """A directory of a TIFF: rows of a tag, its type (3: 16 bits, 4: 32) and its one value."""
    rows = b"".join(struct.pack(order + "2HI", tag, kind, 1) + struct.pack(order + ("H2x" if kind == 3 else "I"), value)
                    for tag, kind, value in tags)
    return struct.pack(order + "H", len(tags)) + rows + struct.pack(order + "I", after)


def exif_of(order, orientation):
    return (b"Exif\0\0" + (b"II" if order == "<" else b"MM") + struct.pack(order + "HI", 42, 8)
            + ifd(order, 0, (271, 4, 0), (274, 3, orientation)))


def jpeg_head(*applications):
    segments = b"".join(b"\xff\xe1" + struct.pack(">H", len(data) + 2) + data for data in applications)
    return b"\2\xff\xd8" + segments + b"\xff\xff\xc0" + struct.pack(">HB2HB", 11, 8, 24, 16, 1) + b"\1\x11\0"


def module(machine=0x14C, characteristics=0x2102, sections=1, imports=(b"a.dll", b"b.dll"), cut=0):
    """A module with one section that holds an import table."""
    table, names = b"", b""
    names_at = 0x1000 + 20 * (len(imports) + 1)
    for name in imports:
        table += struct.pack("<5I", 0, 0, 0, names_at + len(names), 0)
        names += name + b"\0"
    data = table + bytes(20) + names
    optional = struct.pack("<HBB9I6H4I2H6I", 0x10B, 14, 0, *[0] * 6, 0x400000, 0x1000, 0x200, *[0] * 6, 0, 0x3000, 0x200, 0, 2, 0,
                           *[0] * 5, 16)
    directories = struct.pack("<4I", 0, 0, 0x1000, len(table)) + bytes(8 * 14)
    head = b"MZ" + bytes(58) + struct.pack("<I", 64) + b"PE\0\0"
    head += struct.pack("<2H3I2H", machine, sections, 0, 0, 0, 224, characteristics) + optional + directories
    head += struct.pack("<8s6I2HI", b".idata", len(data), 0x1000, len(data), len(head) + 40, 0, 0, 0, 0, 0xC0000040)
    whole = head + data
    return whole[:len(whole) - cut]


def packed(method, data, predictor=1, colors=1, bits=8, columns=4, shift=0, piece=7):
    return bytes([method, predictor, colors, bits, columns, shift, piece]) + data


TEXT = b"to be or not to be, that is the question; " * 4
PNG_ROWS = b"".join(bytes([kind]) + bytes(range(kind, kind + 12)) for kind in range(6))

SEEDS = {
    "fonts": [*fonts.FONTS.values(), fonts.BOMBS["bomb.ttf"], base64.b64decode(
        "AQAEBAABBAAAAAEAAAAFVGlueQABBAAAAAEAAAAzHQAAAYcdAAABiB0AAAAADB4dAAAAgA8dAAAAjhEdAAAAQwwiHQAAAMAM"
        "JB0AAACGDCUABAQAAAABAAAABgAAAA4AAAAUAAAAGEFkb2JlSWRlbnRpdHlzZWNyZXRsYXN0AAAAAEEAAUEAAAEAAwAAAgACBAAAAAEAAAAFAAAA"
        "HBwCWA4cAlgcAGQcAAAVHAH0BhwB9Acc/gwGDh0AAAAGEwAAAAEEAAAAAQAAAAwdAAAABh0AAAC4Eg==")],
    "descriptors": [
        block(element("a", 3), attribute("b", "c"), word(0) + string("text"), word(1) + word(-1)),
        block(element("A", 2), element("B", 1), word(0) + word(-2), word(3) + word(-1) + word(-3)),
        block(element("e", -5)),
        block(attribute("a", "v")),
        block(element("e", 1), element("e", 1), word(2) + word(-1) + word(0), b"more"),
    ],
    "xml": [path.read_bytes() for path in sorted(ROOT.glob("examples/plugins/*/plugin.xml"))] + [
        b"<a/>",
        "\ufeff<a b='\u00e9&#x1F600;'>\r\n&lt;<![CDATA[]]>&#13;<!-- c --><?p i?></a>".encode("utf-8"),
        "\ufeff<!DOCTYPE a><a>x<b c=\"&quot;\"/>y</a>".encode("utf-16"),
        b"<?xml version='1.0' encoding='UTF-8'?><CorvixRC><Plugin GUID='0x1,2,03,-4'/></CorvixRC>",
    ],
    "modules": [
        module(),
        bytes(pe.Module(plugin=b"xmlbin").bytes),
        module(imports=()),
        module(cut=12),
        module(characteristics=0x102),
        module(machine=0x8664),
        module(sections=3),
        far_import(),
        b"MZ",
        b"#!/bin/sh\n",
    ],
    "images": [
        b"\0\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + struct.pack(">2I5B", 640, 480, 8, 6, 0, 0, 0),
        b"\1BM" + struct.pack("<3I", 78, 0, 54) + struct.pack("<Iii2H", 40, 3, -2, 1, 24) + bytes(24),
        b"\1BM" + struct.pack("<3I", 78, 0, 26) + struct.pack("<I4H", 12, 3, 2, 1, 24),
        jpeg_head(),
        jpeg_head(exif_of("<", 6)),
        jpeg_head(exif_of(">", 8), exif_of("<", 3)),
        b"\3II*\0" + struct.pack("<I", 8) + ifd("<", 38, (256, 3, 1), (257, 4, 70000)) + ifd("<", 0, (256, 3, 5), (257, 3, 1)),
        b"\3MM\0*" + struct.pack(">I", 8) + ifd(">", 8, (256, 4, 7), (257, 4, 9)),  # its pages lead in a circle
    ],
    "texts": [
        b"one\ntwo\r\nthree\rfour\r\n",
        "\ufeffgr\u00fc\u00dfe\n\U0001d11e\r\n".encode("utf-8"),
        "\ufeffa\r\nb\n".encode("utf-16-le"),
        "\ufeffa\r\nb\u0416\r".encode("utf-16-be"),
        "no mark, but much of it Latin\r\n".encode("utf-16-le"),
        "likewise\n".encode("utf-16-be"),
        b"Gr\xfc\xdfe\r\n",
        b"\xff\xfe\x00\xd8\r\x00",
        b"\xed\xa0\x80\xc0\x80\xf4\x90\x80\x80",
    ],
    "locations": [
        b"ftp://ann:secret@host.org:21/a/b/c.tar.gz;type=i?x=1#top\n../d\nnew value",
        b"http://a/b/c/d;p?q\n../../../g;x=1/../y#s/../x\n%41b",
        b"http://[::1]:80\n//g?y\n#",
        b"file:///C:/dir/a%20b.txt\n/D:/x\n..",
        b"file://server/share/x\n../..//x\nD:",
        b"file:///c|/CON\n.\n\x80\xd8\x00\x80\x00\x00",
        b"C:\\dir\\a b#c%20;d.txt\n\\\\server\\share\\\x80\x00\xe4\n%C3%A4%zz%",
        b"a:b/c\n..//x\n/",
        b"mailto:someone@host\n?\n",
    ],
    "decoders": [
        packed(1, zlib.compress(TEXT)),
        packed(1, zlib.compress(TEXT)[:-6]),
        packed(1, zlib.compress(PNG_ROWS), predictor=15, colors=3),
        packed(1, zlib.compress(TEXT), predictor=2, colors=2, bits=4, columns=9),
        packed(1, zlib.compress(bytes(40000))),
        packed(2, bytes([0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01])),
        packed(2, bytes([0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01]), piece=8, predictor=12),
        packed(3, b"\x02abc\xfex\x80"),
        packed(4, b"48 65 6c6C 6f2>"),
        packed(5, base64.a85encode(TEXT) + b"~>"),
        packed(5, b"<~z!!~>"),
        packed(0, PNG_ROWS, predictor=10, colors=3),
        packed(0, bytes(range(64)), predictor=2, colors=3, bits=16, columns=3),
    ],
    "settings": [
        b"\x00-0x7fffffff\n2147483648",
        b"\x01 -1.25E-2x\n1e999",
        b"\x01.0000001e400\n5e-324",
        b"\x02true\nfalse",
        b"\x03two\none\none|two||three",
        b"\x040xD922852A, 0x279643b9, 188, 0755\n",
    ],
}
