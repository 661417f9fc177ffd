#pragma once

// The other subsystems' services as a class receives them at construction.
// The composition root makes the services one after another and some call
// each other, so a peer may be made after the class that calls it: a peer
// given as the composition root's slot is read at each call, and is null
// while that service is not made (or is gone). A missing peer is the
// caller's to handle, as "nothing to do".

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>

class GenealogyServices;
class LegacyTaskServices;
class MaintenanceServices;
class MapLinkServices;
class OutsideDataServices;
class ParcelServices;
class ReportServices;
class TaskCommitServices;
class TaskEditingServices;
class ToDoTaskServices;

template <class Service> class ServicePeer {
public:
    ServicePeer() = default;
    ServicePeer(std::nullptr_t) {}
    ServicePeer(Service *service) : m_service(service) {}
    // The slot that holds (or will hold) the peer; it must outlive this.
    template <class Held>
    requires std::convertible_to<Held *, Service *> ServicePeer(const std::unique_ptr<Held> &slot)
        : m_slot([&slot]() -> Service * { return slot.get(); })
    {
    }
    template <class Held> ServicePeer(std::unique_ptr<Held> &&) = delete;

    Service *get() const { return m_slot ? m_slot() : m_service; }
    Service *operator->() const { return get(); }
    Service &operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Service *m_service = nullptr;
    std::function<Service *()> m_slot;
};

// Every subsystem's service; a class calls the ones it needs.
struct ServicePeers {
    ServicePeer<ParcelServices> parcels;
    ServicePeer<MapLinkServices> mapLink;
    ServicePeer<TaskEditingServices> taskEditing;
    ServicePeer<TaskCommitServices> taskCommit;
    ServicePeer<GenealogyServices> genealogy;
    ServicePeer<MaintenanceServices> maintenance;
    ServicePeer<ToDoTaskServices> toDoTasks;
    ServicePeer<OutsideDataServices> outsideData;
    ServicePeer<ReportServices> reports;
    ServicePeer<LegacyTaskServices> legacyTasks;
};
