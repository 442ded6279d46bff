"""Benjamini-Hochberg q-values, the workflow's one copy."""


def benjamini_hochberg(p_values):
    """q-values for a list of p-values (None where there is none), in the same order: each
    p times the number of p-values over its rank, made monotone from the largest down."""
    present = sorted((p, i) for i, p in enumerate(p_values) if p is not None)
    q_values = [None] * len(p_values)
    smallest = 1.0
    for rank in range(len(present), 0, -1):
        p, i = present[rank - 1]
        smallest = min(smallest, p * len(present) / rank)
        q_values[i] = smallest
    return q_values
