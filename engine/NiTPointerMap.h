#pragma once

#include "NiTMapBase.h"

// Hash map whose values are pointers or other small values (see NiTMapBase for the bucket and walking
// order).
template <class TKEY, class TVAL, class THASH = NiTMapHashFunctor<TKEY>>
class NiTPointerMap : public NiTMapBase<TKEY, TVAL, THASH>
{
public:
    explicit NiTPointerMap(unsigned int uiHashSize = 37) : NiTMapBase<TKEY, TVAL, THASH>(uiHashSize) {}
};
