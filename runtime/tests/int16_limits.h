/* Forced before everything else in int16_test: the limits of a target whose int has 16 bits, so
 * that the decoder's saturation and its stop at the end of the int range are tested where they
 * happen there (at 65,535 and 32,767), on a host whose int is wider. */
#include <limits.h>
#undef INT_MAX
#define INT_MAX 32767
#undef UINT_MAX
#define UINT_MAX 65535u
