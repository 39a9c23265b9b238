// The rule by which a value selects a member of a numbered family (the LED's colours, the
// picture's files). Which members an object uses, and so writes and shows, is the entries'
// "written if" condition in the class's property table (MemberInUse).
#pragma once

/// The member a value selects among count members in use (the LED's colour, the picture): 0 for
/// values up to 0.000001, k for values in (k - 1, k] with the same tolerance (intermediate
/// values round up), count for values above count - 1 and for NaN.
inline int ValueIndex(double value, int count) {
  const double w = value - 0.000001;
  for (int i = 0; i < count; ++i)
    if (w < i) return i;
  return count; // also for NaN, which is below nothing
}
