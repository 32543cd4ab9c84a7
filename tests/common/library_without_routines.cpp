// A shared library that exports one routine of its own and none that the program looks for: the
// batch tests put it where the program opens a library by name, to see the program refuse it.
extern "C" int ondrix_test_library_mark()
{
    return 1;
}
