// The property panel page "Blatthintergrund": colours and picture of the current sheet.
#pragma once

class TEEListing;

/// Builds the page once at start-up (after EEInit) from the sheet's property table.
TEEListing* BuildBackgroundListing();
/// The page (nullptr before start-up built it).
extern TEEListing* BackgroundListing;
/// Shows the page for the current sheet.
void ShowBackgroundPage();
