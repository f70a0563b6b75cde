#pragma once

#include "NiTMapBase.h"

// Hash map of plain values (see NiTMapBase for the bucket and walking order).
template <class TKEY, class TVAL, class THASH = NiTMapHashFunctor<TKEY>>
class NiTMap : public NiTMapBase<TKEY, TVAL, THASH>
{
public:
    explicit NiTMap(unsigned int uiHashSize = 37) : NiTMapBase<TKEY, TVAL, THASH>(uiHashSize) {}
};
