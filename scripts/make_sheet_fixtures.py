#!/usr/bin/python3
"""Writes the .xls fixture of the spreadsheet reader's tests (python3-xlwt).

Run from the repository root with the system Python: scripts/make_sheet_fixtures.py
"""
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("客户")
rows = [
    ["客户名称", "联系电话", "身份证号"],
    ["张三", 13800138000, "11010519491231002X"],
    ["", "", ""],
    ["李四", "", "440106198001010012"],
    ["王五", 1.5, xlwt.Formula("1+2")],
]
for r, values in enumerate(rows):
    for c, value in enumerate(values):
        if value != "":
            sheet.write(r, c, value)
book.add_sheet("第二页").write(0, 0, "不读")
book.save("tests/sheet/data/clients.xls")
