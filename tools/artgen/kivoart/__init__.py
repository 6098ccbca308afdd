"""The project's cockpit art: the drawing vocabulary and the pictures drawn with it."""

from . import airdata, attitude, displays, icons, icp, trim  # noqa: F401  (importing a module registers its pictures)
from .registry import PICTURES  # noqa: F401
