"""The project's cockpit art: the drawing vocabulary and the pictures drawn with it."""

from . import airdata, aoavvi, displays, icons, icp, navigation  # noqa: F401  (importing a module registers its pictures)
from .registry import PICTURES  # noqa: F401
