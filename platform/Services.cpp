/*
 * One installed pointer, not owned; current() falls back to a QtServices built on first use.
 */
#include "Services.h"

#include "QtServices.h"

namespace {
Services* installed = nullptr;
}

Services& Services::current()
{
    if (installed)
        return *installed;
    static QtServices qtServices;
    return qtServices;
}

Services* Services::install(Services* services)
{
    Services* previous = installed;
    installed = services;
    return previous;
}
