"""The workflow's Python: the file formats the programs write and read (formats), the
regulons step's clustering (clustering), its choice of each group's motif (choice), its pages
(pages), and Benjamini-Hochberg (stats). The scripts beside this folder are the entry points."""
