"""The project's cockpit art: the drawing vocabulary and the pictures drawn with it."""

from . import (  # noqa: F401  (importing a module registers its pictures)
    about, airdata, aoavvi, attitude, compassclock, displays, icons, icp, keyboard, lamps, navigation, pedestal,
    pedestalflight, theaters, trim)
from .registry import PICTURES  # noqa: F401
