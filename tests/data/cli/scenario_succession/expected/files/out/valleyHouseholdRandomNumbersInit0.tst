hhID	pID	memberBitCode	Event	EventNumber	RandomDraw
