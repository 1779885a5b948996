"""Prints ours/reference per case from rounds of Google Benchmark JSON.

Each argument is the JSON output of one round of one benchmark program
(standard input when there is none). Cases are named "<case>/ours" and
"<case>/reference" (anything after a further slash is an argument and stays
part of the case name). Each round gives one ratio per case; the report is
the median of the rounds' ratios and their spread, lowest to highest.

Cases whose name ends in a number, the size of the input ("findPath/1000",
"findPath/20000"), also get a line on how the time grew from the smallest
size to the largest, on each side, next to the growth n log n would give:
the median over the rounds of each round's growth, and their spread.

Exits with 1, after printing what it can, when a case failed (the error the
benchmark gave is shown), when a case has only one side, or when a reference
took no time: a figure that cannot be trusted is never printed as one.
"""
import json
import math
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


def print_growth(times):
    # base case -> size -> side -> times, one a round. The growth is taken
    # in each round (the large size over the small one, both timed in that
    # round) and the median of the rounds printed: a change of the
    # machine's load between rounds then falls on both sizes alike.
    sizes = {}
    for case, sides in times.items():
        base, _, size = case.rpartition("/")
        if not base or not size.isdigit() or int(size) < 2:
            continue
        for side, values in sides.items():
            sizes.setdefault(base, {}).setdefault(int(size), {})[side] = values
    for base, by_size in sizes.items():
        if len(by_size) < 2:
            continue
        small, large = min(by_size), max(by_size)
        line = f"{base} growth {small} to {large}:"
        growths = {}
        for side in ("ours", "reference"):
            a, b = by_size[small].get(side), by_size[large].get(side)
            if a and b and len(a) == len(b) and min(a) > 0:
                growths[side] = [y / x for x, y in zip(a, b)]
                each = sorted(growths[side])
                line += f" {side} x{statistics.median(each):.1f} ({each[0]:.1f}-{each[-1]:.1f}),"
        nlogn = (large * math.log(large)) / (small * math.log(small))
        line += f" n log n x{nlogn:.1f}"
        # Ours against the reference's growth in the same rounds: below 1,
        # ours grows the slower.
        if "ours" in growths and "reference" in growths:
            line += f"; ours/reference growth {statistics.median(o / r for o, r in zip(growths['ours'], growths['reference'])):.2f}"
        print(line)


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
    print_growth(times)
    for error in errors:
        print(f"FAILED {error}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
