// Keeps the support library non-empty; helpers are mostly header-only.
