#!/usr/bin/env python3
"""Fails when a source file includes a project header from a higher layer.

The folders under src/ are stacked below from the bottom up; a file may include
headers of its own folder and of any folder listed before it. A folder not in
the list is an error too, so a new folder gets its place on purpose.

    scripts/check_layers.py [SRC_DIR]
"""
import os
import re
import sys

# Bottom first. Subfolders not listed belong to their nearest listed parent
# (src/store/util is part of store).
LAYERS = [
    "store",
    "sheet",
    "desk/guard",
    "desk/backup",
    "desk",
    "desk/settings",
    "ui",
    "ui/help",
    "billing",
    "masterdata",
    "messaging",
    "printing",
    "tenancy",
    "reports",
    "bulk",
    "billing/prints",
    "printing/ui",
    "tenancy/ui",
    "masterdata/ui",
    "billing/ui",
    "messaging/ui",
    "bulk/ui",
    "tenancy/windows",
    "reports/ui",
    "demo",
    "cli",
    "app/ui",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(rel_path):
    """The listed folder a file under src/ belongs to, or None."""
    folder = os.path.dirname(rel_path)
    while folder:
        if folder in LAYERS:
            return folder
        folder = os.path.dirname(folder)
    return None


def sources(src):
    for root, _, files in os.walk(src):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(root, name)
                yield os.path.relpath(path, src).replace(os.sep, "/")


def resolve(include, headers_by_name, all_paths):
    """The project header an include names (by its path tail), or None."""
    if include in all_paths:
        return include
    candidates = [p for p in headers_by_name.get(os.path.basename(include), [])
                  if p == include or p.endswith("/" + include)]
    return candidates[0] if len(candidates) == 1 else None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    paths = sorted(sources(src))
    all_paths = set(paths)
    headers_by_name = {}
    for p in paths:
        if p.endswith(".h"):
            headers_by_name.setdefault(os.path.basename(p), []).append(p)
    rank = {folder: i for i, folder in enumerate(LAYERS)}
    faults = []
    for p in paths:
        own = folder_of(p)
        if own is None:
            if "/" in p:
                faults.append(f"{p}: its folder has no place in the layer list")
            continue
        with open(os.path.join(src, p), encoding="utf-8") as f:
            text = f.read()
        for include in INCLUDE.findall(text):
            target = resolve(include, headers_by_name, all_paths)
            if target is None:
                continue  # a generated or third-party header
            theirs = folder_of(target)
            if theirs is not None and rank[theirs] > rank[own]:
                faults.append(f"{p}: includes {include} from {theirs}, above {own}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers; the order is in {__file__}")
        return 1
    print(f"layers kept: {len(paths)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
