// An address inside the probe module.
__attribute__((visibility("default"))) const void* ModulePathProbeAddress()
{
    return reinterpret_cast<const void*>(&ModulePathProbeAddress);
}
