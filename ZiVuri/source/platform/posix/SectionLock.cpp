#include "platform/SectionLock.h"

#include <new>
#include <pthread.h>

namespace korvo::platform
{
struct SectionLock
{
    pthread_mutex_t m_kMutex = PTHREAD_MUTEX_INITIALIZER;
};

SectionLock* SectionLockCreate()
{
    return new (std::nothrow) SectionLock;
}

void SectionLockAcquire(SectionLock* pkLock)
{
    pthread_mutex_lock(&pkLock->m_kMutex);
}

bool SectionLockTryAcquire(SectionLock* pkLock)
{
    return pthread_mutex_trylock(&pkLock->m_kMutex) == 0;
}

void SectionLockRelease(SectionLock* pkLock)
{
    pthread_mutex_unlock(&pkLock->m_kMutex);
}

void SectionLockDestroy(SectionLock* pkLock)
{
    if (pthread_mutex_trylock(&pkLock->m_kMutex) == 0)
    {
        pthread_mutex_unlock(&pkLock->m_kMutex);
        pthread_mutex_destroy(&pkLock->m_kMutex);
    }
    delete pkLock;
}
} // namespace korvo::platform
