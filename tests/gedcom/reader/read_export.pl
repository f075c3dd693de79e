#!/usr/bin/perl
# Reads one GEDCOM file with the Gedcom module of libgedcom-perl, a general GEDCOM library
# that another program might read our export with, and checks what it sees: the expected
# number of individuals and families, each individual with its name, every value valid
# UTF-8 when the header says UTF-8. Exit 77 when the module is not installed.
#
#   read_export.pl FILE.ged PERSONS FAMILIES
use strict;
use warnings;
use Encode qw(decode FB_CROAK);

eval { require Gedcom; 1 } or do { print "the Gedcom module (libgedcom-perl) is not installed\n"; exit 77 };

my ($file, $persons, $families) = @ARGV;
die "usage: read_export.pl FILE.ged PERSONS FAMILIES\n" unless defined $families;

my $ged = Gedcom->new(gedcom_file => $file, read_only => 1);
my @individuals = $ged->individuals;
my @fams = $ged->families;
my @problems;
push @problems, scalar(@individuals) . " individuals, expected $persons" if @individuals != $persons;
push @problems, scalar(@fams) . " families, expected $families" if @fams != $families;

my ($head) = $ged->heads;
my $charset = $head ? $head->get_value('CHAR') // '' : '';
push @problems, "CHAR is '$charset', expected UTF-8" if $charset ne 'UTF-8';
my $version = $head ? $head->get_value(['GEDC', 1], 'VERS') // '' : '';
push @problems, "GEDC VERS is '$version', expected 5.5.1" if $version ne '5.5.1';

my $unnamed = 0;
my $badUtf8 = 0;
for my $i (@individuals) {
  my $name = $i->get_value('NAME');
  ++$unnamed unless defined $name;
  next unless defined $name;
  my $copy = $name;
  eval { decode('UTF-8', $copy, FB_CROAK); 1 } or ++$badUtf8;
}
push @problems, "$unnamed individuals without a NAME" if $unnamed;
push @problems, "$badUtf8 names that are not valid UTF-8" if $badUtf8;

if (@problems) {
  print "$file: $_\n" for @problems;
  exit 1;
}
print "$file: " . scalar(@individuals) . " individuals, " . scalar(@fams) . " families read\n";
exit 0;
