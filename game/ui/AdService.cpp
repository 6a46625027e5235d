/*
 * Keeps one process-wide service pointer and hands it out only while the installed service reports
 * its ad manager present.
 */
#include "game/ui/AdService.h"

std::shared_ptr<AdService>& AdService::Slot() {
    static std::shared_ptr<AdService> service;
    return service;
}

AdService* AdService::Instance() {
    AdService* service = Slot().get();
    return service && service->IsPresent() ? service : nullptr;
}

void AdService::Install(std::shared_ptr<AdService> service) {
    Slot() = std::move(service);
}
