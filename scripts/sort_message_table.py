#!/usr/bin/env python3
"""Puts the rows of the message table back in id order (each row keeps the comment lines above it)
and drops rows that a union merge repeated.

Branches that add rows to the table merge by union; the build refuses a table whose ids do not ascend,
and this script mends the order after such a merge."""
import re
import sys

path = sys.argv[1] if len(sys.argv) > 1 else "src/support/message_table.cpp"
lines = open(path).read().split("\n")
row = re.compile(r"^\s*\{(\d+),")
start = next(i for i, line in enumerate(lines) if row.match(line))
while start > 0 and lines[start - 1].strip().startswith("//"):
    start -= 1
groups, pending, i = [], [], start
while not lines[i].strip().startswith("};"):
    pending.append(lines[i])
    match = row.match(lines[i])
    if match:
        while not lines[i].rstrip().endswith("},"):
            i += 1
            pending.append(lines[i])
        groups.append((int(match.group(1)), pending))
        pending = []
    i += 1
# A union merge repeats rows that both sides added: keep the first of identical rows.
seen, unique = {}, []
for message_id, group in groups:
    text = "\n".join(line for line in group if not line.strip().startswith("//"))
    if message_id in seen:
        if seen[message_id] != text:
            sys.exit("message id %d has two different texts" % message_id)
        continue
    seen[message_id] = text
    unique.append((message_id, group))
groups = unique
groups.sort(key=lambda g: g[0])
out = lines[:start] + [line for _, group in groups for line in group] + pending + lines[i:]
open(path, "w").write("\n".join(out))
