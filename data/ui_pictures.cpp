// The windows' pictures live in this library's resources.
namespace kvr_data {
void UiPicturesLinked() {}
}  // namespace kvr_data
