"""Reads Google Benchmark JSON on stdin; prints ours/reference per case.

Cases are named "<case>/ours" and "<case>/reference" (anything after a
further slash is an argument and stays part of the case name). The median
of the repetitions is used when there are several.
"""
import json
import sys

data = json.load(sys.stdin)
times = {}
counters = {}
for b in data["benchmarks"]:
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    name = b.get("run_name", b["name"])
    parts = name.split("/")
    if "ours" in parts:
        side = "ours"
    elif "reference" in parts:
        side = "reference"
    else:
        continue
    parts.remove(side)
    case = "/".join(parts)
    times.setdefault(case, {})[side] = b["real_time"]
    extra = {k: v for k, v in b.items() if k.endswith("_per_second") or k.startswith("c_")}
    if side == "ours" and extra:
        counters[case] = extra

for case, sides in times.items():
    if "ours" in sides and "reference" in sides and sides["reference"] > 0:
        ratio = sides["ours"] / sides["reference"]
        line = f"{case:<48} ours/reference = {ratio:6.3f}"
        for k, v in counters.get(case, {}).items():
            line += f"  {k}={v:.4g}"
        print(line)
    else:
        print(f"{case:<48} (no pair: {', '.join(sides)})")
