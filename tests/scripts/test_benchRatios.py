"""The benchmark report: ratios per round, their median and spread, and a
failure for any case that failed or has no pair."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "benchRatios.py")


def run(name, time, error=None):
    b = {"name": name, "run_name": name, "run_type": "iteration", "real_time": time}
    if error:
        b.update({"error_occurred": True, "error_message": error, "real_time": 0})
    return b


class BenchRatios(unittest.TestCase):
    def report(self, rounds):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for i, benchmarks in enumerate(rounds):
                path = os.path.join(folder, f"round{i}.json")
                with open(path, "w", encoding="utf-8") as f:
                    json.dump({"context": {}, "benchmarks": benchmarks}, f)
                paths.append(path)
            done = subprocess.run([sys.executable, SCRIPT, *paths], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_the_median_of_the_rounds_ratios_and_their_spread(self):
        code, out = self.report([
            [run("lookup/ours", 12), run("lookup/reference", 10)],
            [run("lookup/ours", 30), run("lookup/reference", 10)],
            [run("lookup/ours", 11), run("lookup/reference", 10)],
        ])
        self.assertEqual(code, 0, out)
        self.assertIn("ours/reference =  1.200  spread 1.100-3.000 over 3", out)

    def test_a_failed_case_fails_the_report_with_its_error(self):
        code, out = self.report([
            [run("lookup/ours", 0, error="a path was not found"), run("lookup/reference", 10),
             run("open/ours", 5), run("open/reference", 10)],
        ])
        self.assertEqual(code, 1)
        self.assertIn("FAILED lookup/ours: a path was not found", out)
        self.assertIn("open", out)
        self.assertNotIn("0.000", out)

    def test_a_case_without_its_pair_fails_the_report(self):
        code, out = self.report([[run("zip/ours", 5)], [run("zip/ours", 5), run("zip/reference", 5)]])
        self.assertEqual(code, 1)
        self.assertIn("no pair", out)

    def test_cases_by_size_show_their_growth_against_n_log_n(self):
        # The second and third rounds ran on a machine twice as slow: each
        # round's own growth is 30, 30 and 40 for ours, 40 for the
        # reference; 20000 ln 20000 / 1000 ln 1000 = 28.7.
        code, out = self.report([
            [run("find/ours/1000", 10), run("find/reference/1000", 20),
             run("find/ours/20000", 300), run("find/reference/20000", 800)],
            [run("find/ours/1000", 20), run("find/reference/1000", 40),
             run("find/ours/20000", 600), run("find/reference/20000", 1600)],
            [run("find/ours/1000", 20), run("find/reference/1000", 40),
             run("find/ours/20000", 800), run("find/reference/20000", 1600)],
        ])
        self.assertEqual(code, 0, out)
        self.assertIn("find growth 1000 to 20000: ours x30.0 (30.0-40.0), reference x40.0 (40.0-40.0),"
                      " n log n x28.7; ours/reference growth 0.75", out)
        self.assertIn("find/1000", out)

    def test_a_program_that_matched_no_case_is_no_failure(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json") as empty:
            done = subprocess.run([sys.executable, SCRIPT, empty.name], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
