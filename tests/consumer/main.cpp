// A program outside the project that only sees the installed headers and libraries.
#include <NiPointer.h>
#include <NiRefObject.h>

namespace
{
class Counted : public NiRefObject
{
};
} // namespace

int main()
{
    NiPointer<Counted> spObject = new Counted;
    return spObject->GetRefCount() == 1 ? 0 : 1;
}
