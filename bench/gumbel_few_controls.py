#!/usr/bin/python3
"""How far p_gumbel strays under the null with few controls.

N control values and one more value are drawn from the same distribution (a
Gumbel, or the largest of 50 normal draws, a maximum that is only roughly
Gumbel); the report's maximum-likelihood fit (ControlComparison::FitGumbel,
redone here step for step) to the N gives the extra value's p_gumbel, which
should be uniform. Prints how often it falls at or below 0.05, 0.01 and
0.001; the report gives p_gumbel from the N at which this comes near the
nominal rate (docs/controls.md).

    /usr/bin/python3 bench/gumbel_few_controls.py
"""
import math
import random

TRIALS = 4000


def fit(values):
    n = len(values)
    low = min(values)
    mean = sum(values) / n
    sd = math.sqrt(sum((x - mean) ** 2 for x in values) / (n - 1))
    if not sd > 0:
        return None

    def excess(b):
        weights = [math.exp(-(x - low) / b) for x in values]
        return b - (mean - low) + sum((x - low) * w for x, w in zip(values, weights)) / sum(weights)

    lo, hi = sd * 1e-6, sd
    for _ in range(200):
        if excess(hi) >= 0:
            break
        hi *= 2
    for _ in range(200):
        if hi - lo <= 1e-12 * hi:
            break
        mid = (lo + hi) / 2
        if excess(mid) < 0:
            lo = mid
        else:
            hi = mid
    scale = (lo + hi) / 2
    weights = sum(math.exp(-(x - low) / scale) for x in values)
    return low - scale * math.log(weights / n), scale


def gumbel_p(value, location, scale):
    z = -(value - location) / scale
    return 1.0 if z > 700 else -math.expm1(-math.exp(z))


def main():
    draw = random.Random(1)
    sources = (("gumbel", lambda: -math.log(-math.log(draw.random()))),
               ("max of 50 normals", lambda: max(draw.gauss(0, 1) for _ in range(50))))
    for name, sample in sources:
        for n in (2, 3, 4, 5, 6, 8, 10, 12, 15, 20):
            below = [0, 0, 0]
            for _ in range(TRIALS):
                fitted = fit([sample() for _ in range(n)])
                if fitted is None:
                    continue
                p = gumbel_p(sample(), *fitted)
                for i, level in enumerate((0.05, 0.01, 0.001)):
                    below[i] += p <= level
            print("%-18s N=%2d  P(p<=.05)=%.3f  P(p<=.01)=%.4f  P(p<=.001)=%.4f" %
                  ((name, n) + tuple(b / TRIALS for b in below)))


if __name__ == "__main__":
    main()
