#include "ash_hollow/menu/AHProfilesScreenControl.h"

#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"

namespace orvel::kiln_game::ash_hollow {

struct AHProfilesScreenControl::Impl
{
    bool closing = false;
    bool closed = false;
    bool new_requested = false;
};

AHProfilesScreenControl::AHProfilesScreenControl(gui::GameScreenSystem&) : impl_(std::make_unique<Impl>()) {}
AHProfilesScreenControl::~AHProfilesScreenControl() = default;
bool AHProfilesScreenControl::closed() const { return impl_->closed; }
bool AHProfilesScreenControl::closing() const { return impl_->closing; }
bool AHProfilesScreenControl::new_requested() const { return impl_->new_requested; }
void AHProfilesScreenControl::on_select() { impl_->closing = impl_->closed = true; }
void AHProfilesScreenControl::on_delete() {}
void AHProfilesScreenControl::on_new()
{
    impl_->new_requested = true;
    impl_->closing = impl_->closed = true;
}
AHProfilesScreenControl::ProfilesControl* AHProfilesScreenControl::profiles() const { return nullptr; }
gui::ButtonWithSpots& AHProfilesScreenControl::select_button() const { throw 0; }
gui::ButtonWithSpots& AHProfilesScreenControl::delete_button() const { throw 0; }
gui::ButtonWithSpots& AHProfilesScreenControl::new_button() const { throw 0; }
gui::MessageBoxControl* AHProfilesScreenControl::confirmation() const { return nullptr; }
orvel::kiln::AcceptResult AHProfilesScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}
orvel::kiln::HandleResult AHProfilesScreenControl::handle(const orvel::kiln::events::Event&) { return true; }
void AHProfilesScreenControl::on_update(float) {}
void AHProfilesScreenControl::on_draw(Kiln::Graphics*) {}

} // namespace orvel::kiln_game::ash_hollow
