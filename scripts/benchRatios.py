"""Prints ours/reference per case from rounds of Google Benchmark JSON.

Each argument is the JSON output of one round of one benchmark program
(standard input when there is none). Cases are named "<case>/ours" and
"<case>/reference" (anything after a further slash is an argument and stays
part of the case name). Each round gives one ratio per case; the report is
the median of the rounds' ratios and their spread, lowest to highest.

Exits with 1, after printing what it can, when a case failed (the error the
benchmark gave is shown), when a case has only one side, or when a reference
took no time: a figure that cannot be trusted is never printed as one.
"""
import json
import statistics
import sys


def load_rounds(paths):
    if not paths:
        return [json.load(sys.stdin)]
    rounds = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # A program whose filter matched nothing writes nothing.
        if text.strip():
            rounds.append(json.loads(text))
    return rounds


def split_name(name):
    parts = name.split("/")
    for side in ("ours", "reference"):
        if side in parts:
            parts.remove(side)
            return "/".join(parts), side
    return None, None


def main(argv):
    rounds = load_rounds(argv[1:])
    # case -> side -> [time per round]; case -> counters of "ours".
    times = {}
    counters = {}
    errors = []
    for data in rounds:
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            case, side = split_name(b.get("run_name", b["name"]))
            if case is None:
                continue
            if b.get("error_occurred"):
                errors.append(f"{case}/{side}: {b.get('error_message', 'failed')}")
                continue
            times.setdefault(case, {}).setdefault(side, []).append(b["real_time"])
            extra = {k: v for k, v in b.items() if k.endswith("_per_second") or k.startswith("c_")}
            if side == "ours" and extra:
                counters[case] = extra

    failed = bool(errors)
    for case, sides in times.items():
        ours = sides.get("ours", [])
        reference = sides.get("reference", [])
        if not ours or not reference or len(ours) != len(reference):
            print(f"{case:<40} no pair: {len(ours)} ours, {len(reference)} reference")
            failed = True
            continue
        if min(reference) <= 0:
            print(f"{case:<40} the reference took no time")
            failed = True
            continue
        ratios = sorted(o / r for o, r in zip(ours, reference))
        line = (f"{case:<40} ours/reference = {statistics.median(ratios):6.3f}"
                f"  spread {ratios[0]:.3f}-{ratios[-1]:.3f} over {len(ratios)}")
        for k, v in counters.get(case, {}).items():
            line += f"  {k}={v:.4g}"
        print(line)
    for error in errors:
        print(f"FAILED {error}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
