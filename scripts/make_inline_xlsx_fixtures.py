#!/usr/bin/python3
"""Writes the .xlsx fixtures of the spreadsheet reader's tests whose texts are
inline strings (t="inlineStr"), as many tools write them instead of a
shared-string table. Written by hand with zipfile and fixed timestamps, so that
running this again gives the same bytes.

Run from the repository root with the system Python: scripts/make_inline_xlsx_fixtures.py
"""
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def inline(ref, *runs):
    """A cell of one plain run, or of rich-text runs ("<r>" parts)."""
    if len(runs) == 1 and not runs[0].startswith("<"):
        body = "<t>%s</t>" % runs[0]
    else:
        body = "".join(runs)
    attr = ' r="%s"' % ref if ref else ""
    return '<c%s t="inlineStr"><is>%s</is></c>' % (attr, body)


def number(ref, value):
    return '<c r="%s"><v>%s</v></c>' % (ref, value)


def worksheet(rows):
    body = ""
    for r, cells in rows:
        attr = ' r="%d"' % r if r else ""
        body += "<row%s>%s</row>" % (attr, "".join(cells))
    return XML + '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, body)


def write_workbook(path, sheets):
    """sheets: (name, part name under xl/worksheets, xml) in workbook order."""
    content = "".join(
        '<Override PartName="/xl/worksheets/%s" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % part
        for _, part, _ in sheets)
    parts = {
        "[Content_Types].xml": XML + '<Types xmlns="http://schemas.openxmlformats.org/package/'
        '2006/content-types"><Default Extension="rels" ContentType="application/'
        'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
        'ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType='
        '"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        + content + "</Types>",
        "_rels/.rels": XML + '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/'
        'officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PKG, REL),
        "xl/workbook.xml": XML + '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets>'
        "</workbook>" % (MAIN, REL, "".join(
            '<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i + 1, i + 1)
            for i, (name, _, _) in enumerate(sheets))),
        "xl/_rels/workbook.xml.rels": XML + '<Relationships xmlns="%s">%s</Relationships>' % (
            PKG, "".join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/%s"/>'
                         % (i + 1, REL, part) for i, (_, part, _) in enumerate(sheets))),
    }
    for _, part, xml in sheets:
        parts["xl/worksheets/" + part] = xml
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), text.encode("utf-8"),
                       zipfile.ZIP_DEFLATED)


# Only texts: rows and cells partly without their address, a rich-text cell
# with a phonetic guide, spaces kept; the first sheet of the workbook is the
# part sheet2.xml, and sheet1.xml (the second sheet) must not be read.
texts = worksheet([
    (1, [inline("A1", "客户名称"), inline("B1", "联系电话"), inline("C1", "身份证号")]),
    (2, [inline("A2", "张三"), inline(None, "13800138000"), inline(None, "11010519491231002X")]),
    (None, [inline("B3", '<r><t xml:space="preserve">李 </t></r><r><rPr><b/></rPr><t>四</t>'
                         '</r><rPh sb="0" eb="1"><t>リ</t></rPh>')]),
    (5, [inline("A5", "王五"), inline("C5", "")]),
])
write_workbook("tests/sheet/data/inline_texts.xlsx",
               [("客户", "sheet2.xml", texts),
                ("第二页", "sheet1.xml", worksheet([(1, [inline("A1", "不读")])]))])

# A reading sheet as another program exports it: months and readings are
# numbers, room codes, names and dates inline strings.
reading = worksheet([
    (1, [inline("A1", "抄表月份"), inline("B1", "房号"), inline("C1", "客户名称")]),
    (2, [number("A2", 202406), inline("B2", "A#101"), inline("C2", "张三"), number("D2", 0),
         number("E2", 0), number("F2", 3), number("G2", 13), number("H2", 40),
         number("I2", 140), number("J2", 0), number("K2", 0), inline("L2", "A"),
         number("M2", 5), inline("N2", "2024-01-05")]),
    (3, [inline("A3", "202406"), inline("B3", "A#999"), number("E3", 0)]),
])
write_workbook("tests/sheet/data/reading_inline.xlsx", [("抄表单", "sheet1.xml", reading)])
