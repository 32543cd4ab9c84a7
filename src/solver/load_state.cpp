/*
 * Grows and frees the list of reserved matrix elements, and defines the load state's constructor
 * and destructor where the matrix type is complete.
 */
#include "solver/load_state.h"

#include "solver/sparse_matrix.h"
#include "support/allocation.h"

CLoadState::CLoadState() = default;
CLoadState::~CLoadState() = default;

bool CElementList::AddNew(double* value)
{
    if (count == room) {
        // Doubling keeps the copies of a large circuit's reservation linear in its size.
        const int grown = room < 16 ? 16 : room * 2;
        // Room goes 0, 16, 32, 64; a failed allocation returns before items, count or room change.
        auto* larger = static_cast<double**>(MyRealloc(items, sizeof(double*) * static_cast<size_t>(grown)));
        if (!larger)
            return false;
        items = larger;
        room = grown;
    }
    items[count++] = value;
    return true;
}

void CElementList::RemoveAll()
{
    MyFree(items);
    items = nullptr;
    count = 0;
    room = 0;
}
